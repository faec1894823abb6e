pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The note of a new closure: "Salva" closes with the note as typed, "Annulla" with nothing.
Column {
    id: root
    objectName: "closureNoteDialog"
    required property QvDialogRequest request
    required property string title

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
        objectName: "closureNote"
        width: root.width
        label: "Nota (es. Ferie estive)"
        onAccepted: root.request.finish(field.text)
        Component.onCompleted: field.forceActiveFocus()
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "closureNoteCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(null)
        }
        QvButton {
            objectName: "closureNoteSave"
            kind: "text"
            text: "Salva"
            onClicked: root.request.finish(field.text)
        }
    }
}
