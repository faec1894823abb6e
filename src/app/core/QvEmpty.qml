pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The empty state: the mascot, the message and, when `actionText` is set, a filled button.
Column {
    id: root
    property string message
    property string actionText: ""
    property bool animated: true
    signal actionClicked()

    spacing: 0
    width: parent ? Math.min(parent.width, 420) : 320

    Mascot {
        size: 72
        animated: root.animated
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Item { width: 1; height: 20 }
    Text {
        width: root.width
        text: root.message
        textFormat: Text.PlainText
        color: Theme.muted
        font: Theme.bodyMedium.font
        lineHeight: 1.5
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    Item { width: 1; height: 16; visible: root.actionText !== "" }
    QvButton {
        visible: root.actionText !== ""
        compact: true
        text: root.actionText
        anchors.horizontalCenter: parent.horizontalCenter
        onClicked: root.actionClicked()
    }
}
