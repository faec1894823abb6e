pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The note of one line: "Salva" closes with the text trimmed, "Annulla" with nothing.
Column {
    id: root
    objectName: "notaRigaDialog"
    required property QvDialogRequest request
    property string title: ""
    property string note: ""

    spacing: 16

    Text {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextField {
        id: field
        objectName: "noteField"
        width: root.width
        placeholderText: "es. ben cotta, senza sale"
        text: root.note
        onAccepted: root.request.finish(field.text)
        Component.onCompleted: field.forceActiveFocus()
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "noteCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(null)
        }
        QvButton {
            objectName: "noteSave"
            text: "Salva"
            onClicked: root.request.finish(field.text)
        }
    }
}
