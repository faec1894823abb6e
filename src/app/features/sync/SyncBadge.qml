pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Queued and problem operations of a site, over the shell's content; opens the sheet.
Item {
    id: root
    required property SyncBadgeState badgeState

    visible: root.badgeState.shown
    implicitWidth: root.badgeState.shown ? 48 : 0
    implicitHeight: root.badgeState.shown ? 48 : 0

    QvPressable {
        id: button
        objectName: "syncBadgeButton"
        anchors.fill: parent
        visible: root.badgeState.shown
        // On its edge: the badge sits at the top of the window.
        ringOffset: -2
        ringRadius: width / 2
        Accessible.name: root.badgeState.tooltip
        onClicked: root.badgeState.open()

        ToolTip.visible: button.hovered
        ToolTip.text: root.badgeState.tooltip
        ToolTip.delay: 500

        // White under the tint, so it reads over whatever the content shows.
        background: Rectangle {
            radius: width / 2
            color: Theme.white
            border.width: 1
            border.color: Theme.line
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.tint(root.badgeState.color, button.down ? 0.22 : button.hovered ? 0.16 : 0.1)
            }
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: root.badgeState.iconName
                color: root.badgeState.color
                size: 24
            }
        }
    }
    Rectangle {
        objectName: "syncBadgeCount"
        visible: root.badgeState.shown
        x: parent.width - width + 2
        y: -2
        width: Math.max(18, countLabel.implicitWidth + 8)
        height: 18
        radius: 9
        color: root.badgeState.color
        border.width: 2
        border.color: Theme.white
        Text {
            id: countLabel
            anchors.centerIn: parent
            text: root.badgeState.count
            textFormat: Text.PlainText
            color: Theme.white
            font: Theme.text(11, 700).font
        }
    }
}
