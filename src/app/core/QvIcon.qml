pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A Material icon by its ligature name ("search", "arrow_back").
Text {
    id: root
    property string name
    property real size: 24

    text: root.name
    textFormat: Text.PlainText
    color: Theme.ink
    font.family: Theme.iconFamily
    font.pixelSize: root.size
    width: root.size
    height: root.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
