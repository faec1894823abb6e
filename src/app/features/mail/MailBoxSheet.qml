pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Le tue caselle": one row per active mailbox; a tap closes with its id.
Column {
    id: root
    objectName: "mailBoxSheet"
    required property QvDialogRequest request
    // [{id, icon, address, detail, current}]
    property var boxes: []

    spacing: 4

    Text {
        width: root.width
        bottomPadding: 8
        text: "Le tue caselle"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Repeater {
        model: root.boxes

        QvPressable {
            id: boxRow
            required property var modelData
            objectName: "mailBox_" + modelData.id
            width: root.width
            implicitHeight: 60
            ringRadius: 12
            onClicked: root.request.finish(modelData.id)
            background: Rectangle {
                radius: 12
                color: Theme.tint(Theme.brandNavy, boxRow.down ? 0.1 : boxRow.hovered ? 0.05 : 0)
            }
            contentItem: Item {}

            QvIcon {
                id: scopeIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: boxRow.modelData.icon
                color: Theme.brandNavy
            }
            Column {
                anchors.left: scopeIcon.right
                anchors.leftMargin: 14
                anchors.right: check.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: boxRow.modelData.address
                    textFormat: Text.PlainText
                    font: Theme.text(15, 700).font
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: boxRow.modelData.detail
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
            QvIcon {
                id: check
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: boxRow.modelData.current
                name: "check"
                color: Theme.brandNavy
            }
        }
    }
}
