pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The kit's on/off switch, in the theme's colours: a navy track when on, a line-coloured one when off.
Switch {
    id: root

    padding: 0
    // The track alone: there is no label beside it.
    implicitWidth: 48
    implicitHeight: 28
    indicator: Rectangle {
        implicitWidth: 48
        implicitHeight: 28
        x: root.leftPadding
        y: (root.height - height) / 2
        radius: height / 2
        color: root.checked ? Theme.brandNavy : Theme.line

        Rectangle {
            x: root.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22
            radius: 11
            color: Theme.white
            Behavior on x {
                NumberAnimation {
                    duration: 120
                }
            }
        }
    }
    contentItem: Item {}

    QvFocusRing {
        control: root
        controlRadius: 14
    }
}
