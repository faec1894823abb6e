pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

Rectangle {
    width: typingText.implicitWidth + 28
    height: typingText.implicitHeight + 20
    radius: 16
    color: Theme.white
    border.width: 1
    border.color: Theme.line

    Text {
        id: typingText
        anchors.centerIn: parent
        text: "sta scrivendo…"
        textFormat: Text.PlainText
        font.family: Theme.textFamily
        font.pixelSize: 14
        font.italic: true
        color: Theme.muted
    }
}
