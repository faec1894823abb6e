pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Aggiungi prodotto": a catalogue product and its quantity on the product's grid.
Column {
    id: dialog
    required property QvDialogRequest request
    required property OrderItemDialogState dialogState

    objectName: "orderItemDialog"
    spacing: 16

    Text {
        width: dialog.width
        text: "Aggiungi prodotto"
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    OrdersDropdown {
        objectName: "productChoice"
        width: dialog.width
        label: "Prodotto"
        options: dialog.dialogState.names
        currentIndex: dialog.dialogState.chosen
        onActivated: index => dialog.dialogState.choose(index)
    }
    Row {
        spacing: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 12
            text: "Quantità"
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.ink
        }
        OrderIconButton {
            objectName: "qtyMinus"
            iconName: "remove_circle_outline"
            tip: "Meno"
            onClicked: dialog.dialogState.step(-1)
        }
        Text {
            objectName: "qty"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(implicitWidth, 40)
            horizontalAlignment: Text.AlignHCenter
            text: dialog.dialogState.qtyText
            textFormat: Text.PlainText
            font: Theme.text(16, 600).font
            color: Theme.ink
        }
        OrderIconButton {
            objectName: "qtyPlus"
            iconName: "add_circle_outline"
            tip: "Più"
            onClicked: dialog.dialogState.step(1)
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "cancel"
            kind: "text"
            compact: true
            text: "Annulla"
            onClicked: dialog.request.finish(false)
        }
        QvButton {
            objectName: "add"
            kind: "filled"
            compact: true
            text: "Aggiungi"
            onClicked: dialog.request.finish(true)
        }
    }
}
