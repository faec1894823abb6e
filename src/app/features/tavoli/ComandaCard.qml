pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One table order: number, table and time with its source and status, its lines, its note,
// and for an open order the next step and "Annulla".
QvCard {
    id: card
    required property TavoliPageState pageState
    // The roles of the order's row.
    required property string orderId
    required property string title
    required property string sourceLabel
    required property color sourceColor
    required property string statusLabel
    required property color statusColor
    required property var lines
    required property string note
    required property string total
    required property bool open
    required property string nextLabel
    required property string nextStatus

    objectName: "card_" + card.orderId
    padding: 14
    implicitHeight: column.implicitHeight + 2 * card.padding

    Column {
        id: column
        width: card.width - 2 * card.padding
        spacing: 6

        Flow {
            width: parent.width
            spacing: 8
            Text {
                text: card.title
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
                height: 24
                verticalAlignment: Text.AlignVCenter
            }
            QvStatusChip {
                label: card.sourceLabel
                tone: card.sourceColor
                y: (24 - height) / 2
            }
            QvStatusChip {
                objectName: "status"
                label: card.statusLabel
                tone: card.statusColor
                y: (24 - height) / 2
            }
        }
        Repeater {
            model: card.lines
            Text {
                required property string modelData
                width: column.width
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium.font
                color: Theme.ink
            }
        }
        Text {
            visible: card.note !== ""
            width: column.width
            text: card.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Item {
            width: column.width
            height: Math.max(totalText.implicitHeight, actions.implicitHeight)
            visible: card.total !== "" || card.open

            Text {
                id: totalText
                anchors.verticalCenter: parent.verticalCenter
                text: card.total
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                visible: card.open
                QvButton {
                    objectName: "nextStep"
                    visible: card.nextLabel !== ""
                    kind: "tonal"
                    text: card.nextLabel
                    onClicked: card.pageState.setStatus(card.orderId, card.nextStatus)
                }
                QvButton {
                    objectName: "cancelOrder"
                    kind: "text"
                    text: "Annulla"
                    onClicked: card.pageState.annulla(card.orderId)
                }
            }
        }
    }
}
