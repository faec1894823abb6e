pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Nome postazione": the station's name; "Salva" closes with the text, "Annulla" with nothing.
Column {
    id: root
    objectName: "stationNameDialog"
    required property QvDialogRequest request
    property string name: ""

    spacing: 16

    Text {
        width: root.width
        text: "Nome postazione"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextField {
        id: field
        objectName: "stationNameField"
        width: root.width
        placeholderText: "es. Cassa, Cucina"
        text: root.name
        onAccepted: root.request.finish(field.text)
        Component.onCompleted: field.forceActiveFocus()
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "stationNameCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(null)
        }
        QvButton {
            objectName: "stationNameSave"
            kind: "text"
            text: "Salva"
            onClicked: root.request.finish(field.text)
        }
    }
}
