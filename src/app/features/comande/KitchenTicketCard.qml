pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One ticket: where it comes from, how long it waits, its print button, its lines and note,
// and the button of its next step. Every text and colour comes from the card's row.
Item {
    id: card
    required property ComandePageState pageState
    required property string ticketId
    // Where the masonry puts the card.
    required property int column
    required property int place
    required property string provenienza
    required property string age
    required property color outline
    required property bool printed
    required property color printIcon
    required property var lines
    required property string note
    required property string nextLabel
    required property string nextStatus
    required property bool busy

    objectName: "comanda_" + card.ticketId
    implicitHeight: content.implicitHeight + 32

    Rectangle {
        objectName: "comandaOutline"
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.white
        border.width: 2
        border.color: card.outline
    }

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(source.implicitHeight, printButton.height)

            Text {
                id: source
                anchors.left: parent.left
                anchors.right: ageLabel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.provenienza
                textFormat: Text.PlainText
                font: Theme.text(18, 700).font
                color: Theme.ink
                elide: Text.ElideRight
            }
            Text {
                id: ageLabel
                objectName: "comandaAge"
                anchors.right: printButton.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: card.age
                textFormat: Text.PlainText
                font: Theme.text(14, 600).font
                color: Theme.muted
            }
            AbstractButton {
                id: printButton
                objectName: "comandaPrint"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                hoverEnabled: true
                Accessible.name: "Stampa comanda"
                ToolTip.visible: printButton.hovered
                ToolTip.text: "Stampa comanda"
                ToolTip.delay: 500
                onClicked: card.pageState.stampa(card.ticketId)
                background: Rectangle {
                    radius: 20
                    color: Theme.tint(Theme.brandNavy, printButton.down ? 0.14 : printButton.hovered ? 0.07 : 0)
                }
                contentItem: Item {
                    QvIcon {
                        anchors.centerIn: parent
                        name: "print"
                        color: card.printIcon
                    }
                }
            }
        }

        Repeater {
            model: card.lines

            Column {
                id: line
                required property var modelData
                width: content.width
                spacing: 2

                Row {
                    width: parent.width
                    spacing: 6
                    Text {
                        id: quantity
                        text: line.modelData.qty
                        textFormat: Text.PlainText
                        font: Theme.text(16, 700).font
                        color: Theme.brandNavy
                    }
                    Text {
                        width: parent.width - quantity.width - parent.spacing
                        text: line.modelData.name
                        textFormat: Text.PlainText
                        font: Theme.text(16, 500).font
                        color: Theme.ink
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    visible: line.modelData.note !== ""
                    x: quantity.width + 6
                    width: parent.width - x
                    text: line.modelData.note
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            objectName: "comandaNote"
            visible: card.note !== ""
            width: parent.width
            height: noteText.implicitHeight + 20
            radius: 10
            color: Theme.pale

            Text {
                id: noteText
                x: 12
                y: 10
                width: parent.width - 24
                text: card.note
                textFormat: Text.PlainText
                font: Theme.text(14, 500).font
                color: Theme.ink
                wrapMode: Text.Wrap
            }
        }

        QvButton {
            objectName: "comandaNext"
            width: parent.width
            compact: true
            text: card.nextLabel
            enabled: !card.busy
            busy: card.busy
            onClicked: card.pageState.avanza(card.ticketId, card.nextStatus)
        }
    }
}
