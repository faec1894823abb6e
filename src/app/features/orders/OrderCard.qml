pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One shop order: number, customer and time with its badges and status, the phone, the
// delivery address, the lines (or their editing rows), the note, the total and the actions.
QvCard {
    id: card
    required property OrdersPageState pageState
    // The roles of the order's row.
    required property string orderId
    // Where the masonry puts the card.
    required property int column
    required property int place
    required property string title
    required property string phone
    required property string address
    required property bool delivery
    required property bool paid
    required property string statusLabel
    required property color statusColor
    required property var lines
    required property var editLines
    required property string note
    required property string total
    required property bool editable
    required property bool editing
    required property string paidLabel
    required property bool open
    required property string nextLabel
    required property string nextStatus
    required property bool deletable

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
                objectName: "title"
                text: card.title
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
                height: 24
                verticalAlignment: Text.AlignVCenter
            }
            QvStatusChip {
                visible: card.delivery
                label: "Consegna"
                tone: card.pageState.deliveryColor
                y: (24 - height) / 2
            }
            QvStatusChip {
                visible: card.paid
                label: "Pagato"
                tone: card.pageState.paidColor
                y: (24 - height) / 2
            }
            QvStatusChip {
                objectName: "status"
                label: card.statusLabel
                tone: card.statusColor
                y: (24 - height) / 2
            }
        }
        Text {
            visible: card.phone !== ""
            width: column.width
            text: card.phone
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Row {
            visible: card.address !== ""
            width: column.width
            spacing: 4
            QvIcon {
                name: "place"
                size: 18
                color: Theme.muted
            }
            Text {
                width: column.width - 22
                text: card.address
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
        Repeater {
            model: card.editing ? [] : card.lines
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
        Repeater {
            model: card.editing ? card.editLines : []
            Row {
                id: editRow
                required property var modelData
                width: column.width
                spacing: 2
                OrderIconButton {
                    objectName: "minus"
                    iconName: "remove_circle_outline"
                    tip: "Meno"
                    onClicked: card.pageState.incItem(card.orderId, editRow.modelData.itemId, -1)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(implicitWidth, 32)
                    horizontalAlignment: Text.AlignHCenter
                    text: editRow.modelData.qty
                    textFormat: Text.PlainText
                    font: Theme.text(15, 600).font
                    color: Theme.ink
                }
                OrderIconButton {
                    objectName: "plus"
                    iconName: "add_circle_outline"
                    tip: "Più"
                    onClicked: card.pageState.incItem(card.orderId, editRow.modelData.itemId, 1)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: editRow.width - 3 * 40 - 32 - 8 - 12
                    leftPadding: 6
                    text: editRow.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.bodyMedium.font
                    color: Theme.ink
                }
                OrderIconButton {
                    objectName: "removeLine"
                    iconName: "delete"
                    tip: "Rimuovi"
                    tone: Theme.errorRed
                    onClicked: card.pageState.removeItem(card.orderId, editRow.modelData.itemId)
                }
            }
        }
        Flow {
            visible: card.editing
            width: column.width
            spacing: 4
            QvButton {
                objectName: "addItem"
                kind: "text"
                iconName: "add"
                text: "Aggiungi prodotto"
                onClicked: card.pageState.addItemDialog(card.orderId)
            }
            QvButton {
                objectName: "reschedule"
                kind: "text"
                iconName: "schedule"
                text: "Sposta ritiro"
                onClicked: card.pageState.rescheduleOrder(card.orderId)
            }
            QvButton {
                objectName: "internalNote"
                kind: "text"
                iconName: "sticky_note_2"
                text: "Nota"
                onClicked: card.pageState.editNoteDialog(card.orderId)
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
        // The total, and the actions at the right edge; under the total when both do not fit.
        Item {
            id: footer
            readonly property bool oneLine: totalText.implicitWidth + 8 + actions.implicitWidth <= footer.width
            width: column.width
            height: footer.oneLine ? Math.max(totalText.implicitHeight, actions.implicitHeight)
                                   : totalText.implicitHeight + 4 + actions.implicitHeight

            Text {
                id: totalText
                y: footer.oneLine ? (footer.height - height) / 2 : 0
                text: card.total
                textFormat: Text.PlainText
                font: Theme.text(15, 800).font
                color: Theme.ink
            }
            Row {
                id: actions
                x: Math.max(0, footer.width - actions.implicitWidth)
                y: footer.oneLine ? (footer.height - height) / 2 : totalText.implicitHeight + 4
                spacing: 0
                OrderIconButton {
                    objectName: "editLines"
                    visible: card.editable
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: card.editing ? "check" : "edit"
                    tip: card.editing ? "Fatto" : "Modifica righe"
                    onClicked: card.pageState.toggleEditing(card.orderId)
                }
                QvButton {
                    objectName: "paidToggle"
                    visible: card.editable
                    kind: "text"
                    text: card.paidLabel
                    onClicked: card.pageState.togglePaid(card.orderId)
                }
                QvButton {
                    objectName: "nextStep"
                    visible: card.open && card.nextLabel !== ""
                    kind: "tonal"
                    leftPadding: 14
                    rightPadding: 14
                    text: card.nextLabel
                    onClicked: card.pageState.setStatus(card.orderId, card.nextStatus)
                }
                QvButton {
                    objectName: "cancelOrder"
                    visible: card.open
                    kind: "text"
                    text: "Annulla"
                    onClicked: card.pageState.cancelOrder(card.orderId)
                }
                QvButton {
                    objectName: "deleteOrder"
                    visible: card.deletable
                    kind: "text"
                    destructive: true
                    text: "Elimina"
                    onClicked: card.pageState.deleteOrder(card.orderId)
                }
            }
        }
    }
}
