pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A round labelled button of the in-call screen: the icon in a circle, the label under it. A
// `lit` button is a light circle with a dark icon (the microphone off, the loudspeaker on); a
// `danger` one is red with a white icon; any other is a dark circle with a light icon.
Column {
    id: root
    property string icon
    property string label
    property real diameter: 64
    property bool lit: false
    property bool danger: false
    signal activated()

    spacing: 8

    QvPressable {
        id: circle
        objectName: root.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.diameter
        height: root.diameter
        ringRadius: root.diameter / 2
        ringOnDark: true
        Accessible.name: root.label
        onClicked: root.activated()

        background: Rectangle {
            radius: width / 2
            color: root.danger ? Theme.errorRed : root.lit ? Theme.white : Theme.tint(Theme.white, 0.14)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.tint(root.lit ? Theme.ink : Theme.white, circle.down ? 0.16 : circle.hovered ? 0.08 : 0)
            }
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: root.icon
                size: root.diameter * 0.42
                color: root.lit ? Theme.ink : Theme.white
            }
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.label
        textFormat: Text.PlainText
        font: Theme.bodySmall.font
        color: Theme.tint(Theme.white, 0.7)
    }
}
