pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Where the bill goes: every other table, room by room; a tap picks it.
Column {
    id: sheet
    required property QvDialogRequest request
    required property SceltaTavoloState picker
    // At most three quarters of the window; the tables scroll inside.
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.75

    objectName: "sceltaTavoloSheet"
    spacing: 0

    Text {
        id: titleText
        width: sheet.width
        text: sheet.picker.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Text {
        visible: sheet.picker.emptyText !== ""
        topPadding: 12
        width: sheet.width
        text: sheet.picker.emptyText
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.muted
    }

    Flickable {
        id: scroll
        width: sheet.width
        height: Math.min(rooms.implicitHeight, Math.max(160, sheet.maxHeight - titleText.implicitHeight - 60))
        contentWidth: width
        contentHeight: rooms.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: rooms
            width: scroll.width
            Repeater {
                model: sheet.picker.sections
                Column {
                    id: room
                    required property var modelData
                    width: rooms.width
                    QvEyebrow {
                        width: room.width
                        text: room.modelData.title
                        textFormat: Text.PlainText
                    }
                    Repeater {
                        model: room.modelData.rows
                        AbstractButton {
                            id: row
                            required property var modelData
                            objectName: "pick_" + row.modelData.id
                            width: room.width
                            implicitHeight: 58
                            hoverEnabled: true
                            onClicked: sheet.request.finish(row.modelData.id)
                            background: Rectangle {
                                radius: 12
                                color: Theme.tint(Theme.brandNavy, row.down ? 0.10 : row.hovered ? 0.05 : 0)
                            }
                            // The row's parts place each other: made at once, which costs nothing here.
                            contentItem: Item {  // qmllint disable deferred-property-id
                                QvIcon {
                                    id: shapeIcon
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: row.modelData.icon
                                    color: row.modelData.tone
                                }
                                Column {
                                    anchors.left: shapeIcon.right
                                    anchors.leftMargin: 16
                                    anchors.right: chevron.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.text(15, 600).font
                                        color: Theme.ink
                                    }
                                    Text {
                                        width: parent.width
                                        text: row.modelData.stateLine
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Theme.bodySmall.font
                                        color: row.modelData.tone
                                    }
                                }
                                QvIcon {
                                    id: chevron
                                    anchors.right: parent.right
                                    anchors.rightMargin: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron_right"
                                    color: Theme.muted
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
