pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A round icon button with its tooltip.
QvPressable {
    id: root
    property string iconName
    property string tip: ""
    property color tone: Theme.brandNavy
    property real iconSize: 22

    implicitWidth: 40
    implicitHeight: 40
    ringRadius: 20
    Accessible.name: root.tip
    ToolTip.visible: root.tip !== "" && root.hovered
    ToolTip.text: root.tip
    ToolTip.delay: 500

    background: Rectangle {
        radius: 20
        color: Theme.tint(root.tone, root.down ? 0.14 : root.hovered ? 0.08 : 0)
    }
    contentItem: Item {
        QvIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: root.iconSize
            color: root.tone
        }
    }
}
