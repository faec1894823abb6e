pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A switch with its title and an optional grey line under it.
Item {
    id: root
    property string title
    property string subtitle: ""
    property bool checked: false
    signal toggled(bool on)

    implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight) + 8

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyLarge.font
            color: root.enabled ? Theme.ink : Theme.disabledText
        }
        Text {
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.muted
        }
    }
    QvSwitch {
        id: toggle
        objectName: root.objectName + "Switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: root.checked
        onToggled: root.toggled(toggle.checked)
    }
}
