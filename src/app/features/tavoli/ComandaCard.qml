pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One table order: number, table and time with its source and status, its lines, its note,
// and for an open order the next step and "Annulla".
QvCard {
    id: card
    required property TavoliPageState pageState
    // The order's row of the state's list (its roles: id, title, sourceLabel, sourceColor,
    // statusLabel, statusColor, lines, note, total, open, nextLabel, nextStatus).
    required property var order

    objectName: "card_" + card.order.id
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
                text: card.order.title
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
                height: 24
                verticalAlignment: Text.AlignVCenter
            }
            QvStatusChip {
                label: card.order.sourceLabel
                tone: card.order.sourceColor
                y: (24 - height) / 2
            }
            QvStatusChip {
                objectName: "status"
                label: card.order.statusLabel
                tone: card.order.statusColor
                y: (24 - height) / 2
            }
        }
        Repeater {
            model: card.order.lines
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
            visible: card.order.note !== ""
            width: column.width
            text: card.order.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Item {
            width: column.width
            height: Math.max(totalText.implicitHeight, actions.implicitHeight)
            visible: card.order.total !== "" || card.order.open

            Text {
                id: totalText
                anchors.verticalCenter: parent.verticalCenter
                text: card.order.total
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                visible: card.order.open
                QvButton {
                    objectName: "nextStep"
                    visible: card.order.nextLabel !== ""
                    kind: "tonal"
                    text: card.order.nextLabel
                    onClicked: card.pageState.setStatus(card.order.id, card.order.nextStatus)
                }
                QvButton {
                    objectName: "cancelOrder"
                    kind: "text"
                    text: "Annulla"
                    onClicked: card.pageState.annulla(card.order.id)
                }
            }
        }
    }
}
