pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Choices of one setting as rows with a radio mark, the selected one filled; each choice is
// value, title, subtitle (may be empty) and selected.
Column {
    id: root
    property var choices: []
    signal chosen(string value)

    Repeater {
        model: root.choices

        QvPressable {
            id: row
            required property var modelData
            required property int index
            objectName: "choice_" + row.modelData.value
            width: root.width
            implicitHeight: Math.max(48, lines.implicitHeight + 20)
            ringOffset: -2
            ringRadius: 8
            onClicked: root.chosen(row.modelData.value)
            Accessible.role: Accessible.RadioButton
            Accessible.checked: row.modelData.selected
            Accessible.name: row.modelData.title

            background: Rectangle {
                radius: 8
                color: Theme.tint(Theme.brandNavy, row.down ? 0.10 : row.hovered ? 0.05 : 0)
            }
            contentItem: Item {  // qmllint disable deferred-property-id
                QvIcon {
                    id: mark
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.selected ? "radio_button_checked" : "radio_button_unchecked"
                    color: row.modelData.selected ? Theme.brandNavy : Theme.muted
                }
                Column {
                    id: lines
                    anchors.left: mark.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        font: Theme.text(15, 600).font
                        color: Theme.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        visible: row.modelData.subtitle !== ""
                        width: parent.width
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        font: Theme.bodySmall.font
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
