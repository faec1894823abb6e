pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A card of the news and trip lists: the title on two lines at most, an optional progress ring,
// the status pill, then one grey line with an optional icon before it.
QvCard {
    id: tile
    property string title
    property bool processing: false
    property string pillLabel
    property color pillBackground: Theme.pale
    property color pillText: Theme.muted
    property string iconName: ""
    property string line
    signal clicked()

    height: column.implicitHeight + 28
    padding: 0

    QvPressable {
        anchors.fill: parent
        ringRadius: Theme.cardRadius
        onClicked: tile.clicked()
    }
    Column {
        id: column
        x: 16
        y: 14
        width: tile.width - 32
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, pill.height)
            Text {
                id: titleText
                anchors.left: parent.left
                anchors.right: ring.visible ? ring.left : pill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.text(15, 700).font
                color: Theme.ink
            }
            QvProgressRing {
                id: ring
                objectName: "tileProcessing"
                visible: tile.processing
                size: 14
                strokeWidth: 2
                anchors.right: pill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
            }
            Rectangle {
                id: pill
                objectName: "tilePill"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: pillLabel.implicitWidth + 16
                height: pillLabel.implicitHeight + 6
                radius: height / 2
                color: tile.pillBackground
                Text {
                    id: pillLabel
                    anchors.centerIn: parent
                    text: tile.pillLabel
                    textFormat: Text.PlainText
                    font: Theme.text(11, 800).font
                    color: tile.pillText
                }
            }
        }
        Row {
            width: parent.width
            spacing: 4
            QvIcon {
                visible: tile.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: tile.iconName
                size: 14
                color: Theme.muted
            }
            Text {
                width: parent.width - (tile.iconName !== "" ? 18 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: tile.line
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
    }
}
