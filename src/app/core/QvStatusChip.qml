pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A status label in its colour on a light tint of it.
Rectangle {
    id: root
    property string label
    property color tone: Theme.muted

    implicitWidth: text.implicitWidth + 18
    implicitHeight: text.implicitHeight + 6
    radius: 20
    color: Theme.tint(root.tone, 0.13)

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        color: root.tone
        font: Theme.text(12, 700).font
    }
}
