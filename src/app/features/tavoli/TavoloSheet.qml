pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The sheet of one table: its open bill, which scrolls when long, and the table's actions.
Column {
    id: sheet
    required property QvDialogRequest request
    required property TavoloSheetState sheetState
    // At most 82 % of the window; the bill scrolls inside.
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.82
    readonly property bool idle: !sheet.sheetState.busy

    objectName: "tavoloSheet"
    spacing: 0

    Item {
        width: sheet.width
        height: Math.max(titleText.implicitHeight, pill.height)
        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: pill.left
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.sheetState.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.titleLarge.font
            color: Theme.titleLarge.color
        }
        Rectangle {
            id: pill
            objectName: "billPill"
            visible: sheet.sheetState.billRequested
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: visible ? pillText.implicitWidth + 20 : 0
            height: pillText.implicitHeight + 8
            radius: height / 2
            color: sheet.sheetState.red
            Text {
                id: pillText
                anchors.centerIn: parent
                text: "CONTO RICHIESTO"
                font: Theme.text(11, 800).font
                color: Theme.white
            }
        }
    }
    Item { width: 1; height: 4 }
    Text {
        objectName: "sheetSubtitle"
        width: sheet.width
        text: sheet.sheetState.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Item { width: 1; height: 14 }

    Flickable {
        id: billScroll
        objectName: "billBody"
        width: sheet.width
        height: Math.min(bill.implicitHeight,
                         Math.max(120, sheet.maxHeight - titleText.implicitHeight - actions.implicitHeight - 120))
        contentWidth: width
        contentHeight: bill.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollIndicator.vertical: ScrollIndicator {
            active: billScroll.interactive
        }

        Column {
            id: bill
            width: billScroll.width
            spacing: 8

            Column {
                visible: sheet.sheetState.body === "error"
                width: parent.width
                spacing: 12
                Text {
                    width: parent.width
                    text: sheet.sheetState.loadError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.bodyMedium.font
                    color: Theme.muted
                }
                QvButton {
                    objectName: "retryBill"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "tonal"
                    text: "Riprova"
                    onClicked: sheet.sheetState.load()
                }
            }
            Item {
                visible: sheet.sheetState.body === "loading"
                width: parent.width
                height: 64
                QvProgressRing {
                    anchors.centerIn: parent
                    size: 32
                    strokeWidth: 3
                }
            }
            Text {
                objectName: "freeTable"
                visible: sheet.sheetState.body === "free"
                width: parent.width
                text: "Tavolo libero: nessuna comanda aperta."
                wrapMode: Text.Wrap
                font: Theme.bodyMedium.font
                color: Theme.muted
            }
            Repeater {
                model: sheet.sheetState.body === "bill" ? sheet.sheetState.orders : []
                Column {
                    id: order
                    required property var modelData
                    width: bill.width
                    spacing: 4
                    Text {
                        width: parent.width
                        text: order.modelData.header
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.text(14, 800).font
                        color: Theme.ink
                    }
                    Repeater {
                        model: order.modelData.lines
                        Item {
                            id: line
                            required property var modelData
                            width: order.width
                            height: Math.max(lineText.implicitHeight, priceText.implicitHeight)
                            Text {
                                id: lineText
                                anchors.left: parent.left
                                anchors.right: priceText.left
                                anchors.rightMargin: 12
                                text: line.modelData.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.bodyMedium.font
                                color: Theme.ink
                            }
                            Text {
                                id: priceText
                                anchors.right: parent.right
                                text: line.modelData.price
                                textFormat: Text.PlainText
                                font: Theme.bodyMedium.font
                                color: Theme.muted
                            }
                        }
                    }
                    Text {
                        visible: order.modelData.note !== ""
                        width: parent.width
                        text: order.modelData.note
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodySmall.font
                        color: Theme.muted
                    }
                    Item { width: 1; height: 4 }
                }
            }
            QvDivider {
                visible: sheet.sheetState.body === "bill"
                width: parent.width
            }
            Item {
                visible: sheet.sheetState.body === "bill"
                width: parent.width
                height: totalText.implicitHeight
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Totale del tavolo"
                    font: Theme.text(15, 700).font
                    color: Theme.ink
                }
                Text {
                    id: totalText
                    objectName: "billTotal"
                    anchors.right: parent.right
                    text: sheet.sheetState.total
                    textFormat: Text.PlainText
                    font: Theme.display(24).font
                    color: Theme.ink
                }
            }
        }
    }

    Item { width: 1; height: 18 }

    Column {
        id: actions
        width: sheet.width
        spacing: 10

        QvButton {
            objectName: "newOrder"
            width: parent.width
            iconName: "playlist_add"
            text: "Nuova comanda"
            enabled: sheet.idle
            onClicked: sheet.sheetState.nuovaComanda()
        }
        Text {
            objectName: "sheetNotice"
            visible: sheet.sheetState.notice !== ""
            width: parent.width
            text: sheet.sheetState.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: sheet.sheetState.red
        }
        QvButton {
            objectName: "billToggle"
            width: parent.width
            kind: "outlined"
            text: sheet.sheetState.billToggleLabel
            enabled: sheet.idle
            onClicked: sheet.sheetState.toggleBill()
        }
        Grid {
            id: pair
            visible: sheet.sheetState.billActions
            width: parent.width
            columns: width >= 460 ? 2 : 1
            spacing: 10
            QvButton {
                objectName: "preBill"
                width: (pair.width - (pair.columns - 1) * 10) / pair.columns
                kind: "outlined"
                iconName: "print"
                text: "Stampa pre-conto"
                enabled: sheet.idle
                onClicked: sheet.sheetState.stampaPreConto()
            }
            QvButton {
                objectName: "moveBill"
                width: (pair.width - (pair.columns - 1) * 10) / pair.columns
                kind: "outlined"
                iconName: "swap_horiz"
                text: "Sposta a un altro tavolo"
                enabled: sheet.idle
                onClicked: sheet.sheetState.sposta()
            }
        }
        QvButton {
            objectName: "closePaid"
            visible: sheet.sheetState.billActions
            width: parent.width
            accent: sheet.sheetState.green
            iconName: "point_of_sale"
            text: sheet.sheetState.closePaidLabel
            enabled: sheet.idle
            onClicked: sheet.sheetState.chiudi(true)
        }
        QvButton {
            objectName: "closeUnpaid"
            visible: sheet.sheetState.billActions
            width: parent.width
            kind: "text"
            destructive: true
            text: "Chiudi senza incasso"
            enabled: sheet.idle
            onClicked: sheet.sheetState.chiudi(false)
        }
    }
}
