pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The stations saved in the account, as received; a tap closes with the station's name.
Column {
    id: root
    objectName: "savedStationsSheet"
    required property QvDialogRequest request
    // [{name, updated}]
    property var stations: []

    spacing: 4

    Text {
        width: root.width
        bottomPadding: 8
        text: "Riprendi una postazione salvata"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.stations

        ChoiceRow {
            required property var modelData
            required property int index
            objectName: "savedStation" + index
            width: root.width
            iconName: "point_of_sale"
            title: modelData.name
            subtitle: modelData.updated
            onClicked: root.request.finish(modelData.name)
        }
    }
}
