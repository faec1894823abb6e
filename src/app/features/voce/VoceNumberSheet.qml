pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Which of a contact's numbers to call: a tap closes with that number.
Column {
    id: root
    objectName: "voceNumberSheet"
    required property QvDialogRequest request
    property string title
    // [{number, label}]
    property var numbers: []

    spacing: 4

    Text {
        width: root.width
        bottomPadding: 8
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Repeater {
        model: root.numbers

        QvPressable {
            id: numberRow
            required property var modelData
            required property int index
            objectName: "voceNumber_" + index
            width: root.width
            implicitHeight: 60
            ringRadius: 12
            onClicked: root.request.finish(modelData.number)
            background: Rectangle {
                radius: 12
                color: Theme.tint(Theme.brandNavy, numberRow.down ? 0.1 : numberRow.hovered ? 0.05 : 0)
            }
            contentItem: Item {}

            QvIcon {
                id: handset
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "call"
                color: Theme.statusGreen
            }
            Column {
                anchors.left: handset.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: numberRow.modelData.number
                    textFormat: Text.PlainText
                    font: Theme.text(15, 700).font
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    visible: numberRow.modelData.label !== ""
                    text: numberRow.modelData.label
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
        }
    }
}
