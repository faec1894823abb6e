import QtQuick

// The yardstick: a plain ListView of the conversation's texts, each message a rounded box of its
// author's side at most 78% wide holding its text, the articles' titles under it, and an empty
// box where a picture or a PDF stands, so the list is as long as the chat's.
Item {
    id: root
    required property var rows
    readonly property real listWidth: Math.min(root.width - 24, 820)

    Rectangle {
        anchors.fill: parent
        color: "#fbf7ef"
    }
    ListView {
        objectName: "list"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.listWidth
        height: parent.height
        topMargin: 16
        bottomMargin: 16
        spacing: 12
        // As the chat's: no highlight item kept moving behind the first row.
        highlightFollowsCurrentItem: false
        model: root.rows
        delegate: Item {
            id: row
            required property var modelData
            readonly property bool mine: modelData.isUser
            width: ListView.view.width
            height: parts.implicitHeight

            Column {
                id: parts
                x: row.mine ? row.width - width : 0
                width: row.width * 0.78
                spacing: 6
                Repeater {
                    model: row.modelData.boxes
                    Rectangle {
                        required property var modelData
                        anchors.right: row.mine ? parent.right : undefined
                        width: modelData.width
                        height: modelData.height
                        radius: 12
                        color: "#eef1f8"
                    }
                }
                Rectangle {
                    visible: row.modelData.body !== ""
                    anchors.right: row.mine ? parent.right : undefined
                    width: Math.min(parent.width, measure.implicitWidth + 28)
                    height: body.implicitHeight + 20
                    radius: 16
                    color: row.mine ? "#1f2a5c" : "white"
                    border.width: row.mine ? 0 : 1
                    border.color: "#e4e0d8"
                    Text {
                        id: body
                        x: 14
                        y: 10
                        width: parent.width - 28
                        text: row.modelData.body
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        color: row.mine ? "white" : "#1c1b1a"
                    }
                    Text {
                        id: measure
                        visible: false
                        text: row.modelData.body
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                    }
                }
                Repeater {
                    model: row.modelData.titles
                    Rectangle {
                        required property string modelData
                        width: Math.min(parts.width, 420)
                        height: title.implicitHeight + 36
                        radius: 12
                        color: "#eef1f8"
                        Text {
                            id: title
                            x: 12
                            y: 10
                            width: parent.width - 24
                            text: parent.modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
