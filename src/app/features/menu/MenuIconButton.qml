pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A round icon button with its tooltip, for the editor's cards and rows.
QvPressable {
    id: root
    property string iconName: ""
    property string tip: ""

    implicitWidth: 40
    implicitHeight: 40
    ringRadius: 20
    Accessible.name: root.tip
    ToolTip.visible: root.hovered && root.tip !== ""
    ToolTip.text: root.tip
    ToolTip.delay: 500

    background: Rectangle {
        radius: 20
        color: Theme.tint(Theme.brandNavy, root.down ? 0.14 : root.hovered ? 0.08 : 0)
    }
    contentItem: Item {
        QvIcon {
            anchors.centerIn: parent
            name: root.iconName
            size: 22
            color: root.enabled ? Theme.brandNavy : Theme.disabledText
        }
    }
}
