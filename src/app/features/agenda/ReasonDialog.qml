pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Disdire la prenotazione?": "Disdici" closes with the reason as typed (trimmed by the
// agenda), "Annulla" with nothing.
Column {
    id: root
    objectName: "reasonDialog"
    required property QvDialogRequest request

    spacing: 16

    Text {
        width: root.width
        text: "Disdire la prenotazione?"
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextField {
        id: field
        objectName: "reasonField"
        width: root.width
        label: "Motivo (facoltativo, inviato al cliente)"
        onAccepted: root.request.finish(field.text)
        Component.onCompleted: field.forceActiveFocus()
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "reasonCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(null)
        }
        QvButton {
            objectName: "reasonConfirm"
            kind: "text"
            destructive: true
            text: "Disdici"
            onClicked: root.request.finish(field.text)
        }
    }
}
