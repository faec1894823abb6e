pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The header's counter pill: amber when highlighted, a white veil otherwise.
Rectangle {
    id: root
    property string text
    property bool highlighted: false

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 12
    radius: 20
    color: Theme.badgeFill(root.highlighted)

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: Theme.badgeText(root.highlighted)
        font: Theme.text(13, 700).font
    }
}
