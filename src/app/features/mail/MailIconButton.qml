pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A round icon button of the mail pages, on the navy header or on a light bar (`light`); its
// tip names it.
QvPressable {
    id: root
    property string iconName
    property string tip
    property bool light: false
    property color tint: root.light ? Theme.brandNavy : Theme.white

    implicitWidth: 40
    implicitHeight: 40
    ringRadius: 20
    ringOnDark: !root.light
    Accessible.name: root.tip
    ToolTip.visible: root.hovered
    ToolTip.text: root.tip
    background: Rectangle {
        radius: 20
        color: root.light ? Theme.tint(Theme.brandNavy, root.down ? 0.14 : root.hovered ? 0.08 : 0)
                          : Theme.tint(Theme.white, root.down ? 0.2 : root.hovered ? 0.12 : 0)
    }
    contentItem: QvIcon {
        name: root.iconName
        color: root.tint
    }
}
