pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A small upper-case section label.
Text {
    textFormat: Text.PlainText
    color: Theme.muted
    font.family: Theme.textFamily
    font.pixelSize: 12
    font.weight: 800
    font.letterSpacing: 1.2
    font.capitalization: Font.AllUppercase
    leftPadding: 4
    topPadding: 22
    rightPadding: 4
    bottomPadding: 10
    wrapMode: Text.Wrap
}
