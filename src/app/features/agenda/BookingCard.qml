pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One booking: the time box, the customer, the service, the status and whether it was taken by
// hand; the whole card opens the booking's actions. Colours come with the row.
QvPressable {
    id: card
    property string time
    property string duration
    property string name
    property string service
    property string statusLabel
    property color statusColor
    property bool manual
    property bool struck
    property color timeColor
    property color boxColor
    property color nameColor

    implicitHeight: Math.max(box.height, texts.implicitHeight) + 24
    ringRadius: Theme.cardRadius
    padding: 0

    background: QvCard {
        padding: 0
    }
    contentItem: Item {  // qmllint disable deferred-property-id
        Rectangle {
            id: box
            objectName: "timeBox"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 58
            height: boxColumn.implicitHeight + 16
            radius: 10
            color: card.boxColor
            Column {
                id: boxColumn
                anchors.centerIn: parent
                spacing: 2
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.time
                    textFormat: Text.PlainText
                    font: Theme.display(16, card.timeColor).font
                    color: card.timeColor
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.duration
                    textFormat: Text.PlainText
                    font: Theme.text(11).font
                    color: Theme.muted
                }
            }
        }
        Column {
            id: texts
            anchors.left: box.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "bookingName"
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.textFamily
                font.pixelSize: 15
                font.weight: 700
                font.strikeout: card.struck
                color: card.nameColor
            }
            Text {
                width: parent.width
                text: card.service
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodyMedium.font
                color: Theme.muted
            }
            Row {
                spacing: 6
                QvStatusChip {
                    objectName: "bookingStatus"
                    label: card.statusLabel
                    tone: card.statusColor
                }
                Text {
                    objectName: "manualMark"
                    visible: card.manual
                    anchors.verticalCenter: parent.verticalCenter
                    text: "a mano"
                    font: Theme.text(12).font
                    color: Theme.muted
                }
            }
        }
    }
}
