pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One coming appointment: day and time, customer and service, "Da confermare" when pending.
QvCard {
    id: card
    required property var booking
    padding: 12

    Row {
        width: card.width - 2 * card.padding
        spacing: 12
        Rectangle {
            width: 58
            height: 52
            radius: 12
            color: Theme.pale
            Column {
                anchors.centerIn: parent
                spacing: 1
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.booking.day
                    textFormat: Text.PlainText
                    font: Theme.text(11, 700).font
                    color: Theme.muted
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: card.booking.time
                    textFormat: Text.PlainText
                    font: Theme.display(16, Theme.brandNavy).font
                    color: Theme.brandNavy
                }
            }
        }
        Column {
            width: parent.width - 58 - 24 - (chip.visible ? chip.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: card.booking.name
                textFormat: Text.PlainText
                font: Theme.text(15, 700).font
                color: Theme.ink
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: card.booking.service
                textFormat: Text.PlainText
                font: Theme.bodyMedium.font
                color: Theme.muted
                elide: Text.ElideRight
            }
        }
        QvStatusChip {
            id: chip
            visible: card.booking.pending
            anchors.verticalCenter: parent.verticalCenter
            label: "Da confermare"
            tone: Theme.statusAmber
        }
    }
}
