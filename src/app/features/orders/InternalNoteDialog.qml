pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Nota interna": the order's note for the staff, saved as typed.
Column {
    id: dialog
    required property QvDialogRequest request
    property string note: ""

    objectName: "internalNoteDialog"
    spacing: 16

    Component.onCompleted: field.focusField()

    Text {
        width: dialog.width
        text: "Nota interna"
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextArea {
        id: field
        objectName: "noteField"
        width: dialog.width
        minLines: 1
        maxLines: 3
        placeholderText: "es. paga in contanti"
        text: dialog.note
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "cancel"
            kind: "text"
            compact: true
            text: "Annulla"
            onClicked: dialog.request.finish(null)
        }
        QvButton {
            objectName: "save"
            kind: "filled"
            compact: true
            text: "Salva"
            onClicked: dialog.request.finish(field.text)
        }
    }
}
