pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The navigation rail: the destinations with their labels, then the assistant, the station
// page and the lock button at the bottom. The destinations scroll when they do not fit above
// the buttons (and to the one the keyboard reaches).
Rectangle {
    id: rail
    objectName: "negozioRail"
    required property HomeShellState shellState

    color: Theme.white

    component RailButton: QvPressable {
        id: button
        property string iconName
        property color iconColor: Theme.muted
        property string tip
        implicitWidth: 48
        implicitHeight: 48
        ringRadius: 24
        Accessible.name: button.tip
        ToolTip.visible: button.hovered
        ToolTip.text: button.tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: 24
            color: Theme.tint(Theme.brandNavy, button.down ? 0.14 : button.hovered ? 0.07 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: button.iconName
                color: button.iconColor
                size: 24
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "railScroller"
        anchors.top: parent.top
        anchors.bottom: buttons.top
        anchors.bottomMargin: 8
        width: parent.width
        contentWidth: width
        contentHeight: destinations.height + 2 * destinations.y
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: destinations
            y: 16
            width: parent.width
            spacing: 6
            Repeater {
                model: rail.shellState.destinations
                delegate: QvPressable {
                    id: entry
                    required property var modelData
                    readonly property bool selected: entry.modelData.key === rail.shellState.shownKey
                    objectName: "rail_" + entry.modelData.key
                    width: destinations.width
                    implicitHeight: 60
                    // Inside the rail's width, around the pill and the label.
                    ringOffset: -6
                    ringRadius: 16
                    Accessible.name: entry.modelData.label
                    onClicked: rail.shellState.select(entry.modelData.key)
                    background: Item {}
                    contentItem: Column {
                        spacing: 4
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 32
                            radius: 16
                            color: entry.selected ? Theme.navIndicator
                                                  : Theme.tint(Theme.brandNavy, entry.hovered ? 0.06 : 0)
                            QvIcon {
                                anchors.centerIn: parent
                                name: entry.selected ? entry.modelData.selectedIcon : entry.modelData.icon
                                color: Theme.navItemColor(entry.selected)
                                size: 24
                            }
                        }
                        Text {
                            width: parent.width
                            text: entry.modelData.label
                            textFormat: Text.PlainText
                            font: Theme.text(12, entry.selected ? 700 : 500).font
                            color: Theme.navItemColor(entry.selected)
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    // Where the destinations run on under the buttons.
    QvDivider {
        visible: scroller.contentHeight > scroller.height
        anchors.bottom: scroller.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 56
    }

    Column {
        id: buttons
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        RailButton {
            objectName: "assistantButton"
            visible: !rail.shellState.locked
            iconName: "chat"
            iconColor: Theme.brandNavy
            tip: "Assistente"
            onClicked: rail.shellState.openAssistant()
        }
        RailButton {
            objectName: "stationButton"
            visible: !rail.shellState.locked
            iconName: "point_of_sale"
            tip: "Postazione (stampanti e cassa)"
            onClicked: rail.shellState.openStation()
        }
        RailButton {
            objectName: "lockButton"
            visible: rail.shellState.lockButtonShown
            iconName: rail.shellState.lockButtonIcon
            iconColor: rail.shellState.lockButtonColor
            tip: rail.shellState.lockButtonTooltip
            onClicked: rail.shellState.pressLock()
        }
    }
}
