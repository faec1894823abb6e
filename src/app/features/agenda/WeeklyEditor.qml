pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The weekly ranges: one row per day, "Lun" to "Dom", each range a chip, then "fascia".
Column {
    id: root
    required property WeeklyEditorState editor

    spacing: 10

    Repeater {
        model: root.editor.days
        Row {
            id: dayRow
            required property var modelData
            objectName: "day_" + dayRow.modelData.key
            width: root.width
            spacing: 0
            Text {
                width: 42
                height: 34
                verticalAlignment: Text.AlignVCenter
                text: dayRow.modelData.label
                textFormat: Text.PlainText
                font: Theme.text(14, 700).font
                color: Theme.ink
            }
            Flow {
                width: dayRow.width - 42
                spacing: 6
                Repeater {
                    model: dayRow.modelData.ranges
                    RangeChip {
                        id: rangeChip
                        required property string modelData
                        required property int index
                        enabled: root.enabled
                        text: rangeChip.modelData
                        onEdit: root.editor.editRange(dayRow.modelData.key, rangeChip.index)
                        onRemove: root.editor.removeRange(dayRow.modelData.key, rangeChip.index)
                    }
                }
                QvChip {
                    objectName: "addRange"
                    kind: "action"
                    iconName: "add"
                    text: "fascia"
                    enabled: root.enabled
                    onClicked: root.editor.addRange(dayRow.modelData.key)
                }
            }
        }
    }
}
