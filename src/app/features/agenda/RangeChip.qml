pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One opening range, "09:00–13:00": a tap edits it, its mark removes it.
Rectangle {
    id: chip
    property string text
    signal edit()
    signal remove()

    implicitHeight: 34
    implicitWidth: label.implicitWidth + 14 + mark.width + 4
    radius: Theme.chipRadius
    color: Theme.chipFill(false)
    border.width: 1
    border.color: Theme.chipBorder(false)

    QvPressable {
        id: label
        objectName: "editRange"
        height: chip.height
        implicitWidth: labelText.implicitWidth + 14
        ringRadius: Theme.chipRadius
        enabled: chip.enabled
        Accessible.name: chip.text
        onClicked: chip.edit()
        background: Rectangle {
            radius: Theme.chipRadius
            color: Theme.tint(Theme.ink, label.down ? 0.12 : label.hovered ? 0.06 : 0)
        }
        contentItem: Item {  // qmllint disable deferred-property-id
            Text {
                id: labelText
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                textFormat: Text.PlainText
                font: Theme.chipLabel.font
                color: chip.enabled ? Theme.ink : Theme.disabledText
            }
        }
    }
    QvPressable {
        id: mark
        objectName: "removeRange"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 26
        implicitHeight: 26
        ringRadius: 13
        enabled: chip.enabled
        Accessible.name: "Rimuovi fascia"
        onClicked: chip.remove()
        background: Rectangle {
            radius: 13
            color: Theme.tint(Theme.ink, mark.down ? 0.14 : mark.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: "close"
                size: 16
                color: chip.enabled ? Theme.muted : Theme.disabledText
            }
        }
    }
}
