pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Server and assistant text with the minimal markdown: "-"/"*" bullet lines, **bold**,
// *italic*, `code`. Every character is escaped in C++ before it reaches the rich-text Text,
// so tags, links or images in the text show as they are and nothing is loaded.
Column {
    id: root
    property string text
    property qvTextStyle baseStyle: Theme.bodyMedium

    Repeater {
        model: Qv.markdownLines(root.text)

        Item {
            id: line
            required property var modelData
            width: root.width
            implicitHeight: line.modelData.bullet ? bulletRow.implicitHeight : paragraph.implicitHeight

            Text {
                id: paragraph
                visible: !line.modelData.bullet
                width: parent.width
                text: line.modelData.bullet ? "" : line.modelData.html
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                font: root.baseStyle.font
                color: root.baseStyle.color
            }
            Row {
                id: bulletRow
                visible: line.modelData.bullet
                leftPadding: 2
                topPadding: 1
                bottomPadding: 1

                Text {
                    id: dot
                    text: "•  "
                    textFormat: Text.PlainText
                    font: root.baseStyle.font
                    color: root.baseStyle.color
                }
                Text {
                    width: line.width - dot.width - 2
                    text: line.modelData.bullet ? line.modelData.html : ""
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    font: root.baseStyle.font
                    color: root.baseStyle.color
                }
            }
        }
    }
}
