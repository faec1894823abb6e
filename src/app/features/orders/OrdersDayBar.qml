pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Oggi", "Domani" and the chosen day's button, which opens the date picker.
Item {
    id: bar
    required property OrdersPageState pageState

    implicitHeight: 40

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        QvChip {
            objectName: "todayChip"
            text: "Oggi"
            selected: bar.pageState.todayChosen
            onClicked: bar.pageState.chooseToday()
        }
        QvChip {
            objectName: "tomorrowChip"
            text: "Domani"
            selected: bar.pageState.tomorrowChosen
            onClicked: bar.pageState.chooseTomorrow()
        }
    }
    QvButton {
        objectName: "dayButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        kind: "text"
        iconName: "calendar_today"
        text: bar.pageState.dayButtonLabel
        onClicked: bar.pageState.chooseDay()
    }
}
