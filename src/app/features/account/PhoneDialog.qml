pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Il mio telefono": the user's number, saved with "Salva".
Column {
    id: root
    objectName: "phoneDialog"
    required property QvDialogRequest request
    required property PhoneDialogModel model

    spacing: 16

    Text {
        width: root.width
        text: "Il mio telefono"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Text {
        width: root.width
        text: "Serve per riconoscerti quando chiami e, in futuro, per ricevere le chiamate del negozio."
        font: Theme.text(13, 400, Theme.muted).font
        color: Theme.muted
        wrapMode: Text.Wrap
    }
    QvTextField {
        id: field
        objectName: "phoneField"
        width: root.width
        placeholderText: "+39 333 1234567"
        inputMethodHints: Qt.ImhDialableCharactersOnly
        text: root.model.phone
        onTextEdited: root.model.phone = field.text
    }
    Text {
        objectName: "phoneNote"
        width: root.width
        visible: root.model.note !== ""
        text: root.model.note
        textFormat: Text.PlainText
        font: Theme.bodySmall.font
        color: Theme.errorRed
        wrapMode: Text.Wrap
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "phoneCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(false)
        }
        QvButton {
            objectName: "phoneSave"
            kind: "text"
            text: "Salva"
            onClicked: root.request.finish(true)
        }
    }
}
