pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Items dealt round-robin into `columns` equal columns, `gap` apart and below each item.
// The delegate gets `modelData` (the item) and `index` (its place in its column).
Item {
    id: root
    property var model: []
    property Component delegate
    property int columns: 1
    property real gap: 10
    readonly property int columnCount: Qv.masonryColumnCount(root.model ? root.model.length : 0, root.columns)

    implicitHeight: row.implicitHeight

    Row {
        id: row
        width: root.width
        spacing: root.gap

        Repeater {
            model: root.columnCount

            Column {
                id: column
                required property int index
                width: (root.width - root.gap * (root.columnCount - 1)) / root.columnCount
                spacing: root.gap
                bottomPadding: root.gap

                Repeater {
                    model: Qv.masonryColumn(root.model, column.index, root.columns)
                    delegate: root.delegate
                }
            }
        }
    }
}
