pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The printers a scan found, in its order; a tap closes with the address.
Column {
    id: root
    objectName: "printerChoiceSheet"
    required property QvDialogRequest request
    property var addresses: []

    spacing: 4

    Text {
        width: root.width
        bottomPadding: 8
        text: "Stampanti trovate"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Repeater {
        model: root.addresses

        ChoiceRow {
            required property string modelData
            required property int index
            objectName: "foundPrinter" + index
            width: root.width
            iconName: "print"
            title: modelData
            onClicked: root.request.finish(modelData)
        }
    }
}
