import QtQuick

// The yardstick: a plain ListView of as many rows as the mail tab lists, each drawn as a row of
// the tab is (a card, an avatar disc with its letter, three lines of text), from a model of the
// same roles.
Item {
    id: root
    required property var rows

    ListView {
        objectName: "list"
        anchors.fill: parent
        spacing: 6
        model: root.rows
        delegate: Item {
            id: row
            required property var modelData
            readonly property string sender: modelData.sender
            readonly property string subject: modelData.subject
            readonly property string snippet: modelData.snippet
            readonly property string day: modelData.day
            readonly property string avatar: modelData.avatar
            readonly property bool unread: modelData.unread
            width: ListView.view.width
            height: 80

            Rectangle {
                x: (row.width - width) / 2
                width: Math.min(row.width - 24, 760)
                height: row.height
                radius: 12
                color: "white"
                Rectangle {
                    x: 14
                    y: 14
                    width: 40
                    height: 40
                    radius: 20
                    color: row.unread ? "#ffc83d" : "#eef1f8"
                    Text { anchors.centerIn: parent; text: row.avatar; textFormat: Text.PlainText; font.pixelSize: 17; font.bold: true }
                }
                Column {
                    x: 66
                    y: 12
                    width: parent.width - 80
                    spacing: 3
                    Item {
                        width: parent.width
                        height: 20
                        Text { width: parent.width - 140; text: row.sender; textFormat: Text.PlainText; font.pixelSize: 15; font.bold: row.unread; elide: Text.ElideRight }
                        Text { anchors.right: parent.right; text: row.day; textFormat: Text.PlainText; font.pixelSize: 12; color: "#667085" }
                    }
                    Text { width: parent.width; text: row.subject; textFormat: Text.PlainText; font.pixelSize: 14; font.bold: row.unread; elide: Text.ElideRight }
                    Text { width: parent.width; text: row.snippet; textFormat: Text.PlainText; font.pixelSize: 12; color: "#667085"; elide: Text.ElideRight }
                }
            }
        }
    }
}
