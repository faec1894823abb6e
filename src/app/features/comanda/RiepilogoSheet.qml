pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The comanda's summary: its lines with their buttons, the estimated total, the kitchen note
// and the send. Every change shows at once on the page beneath as well.
Column {
    id: sheet
    objectName: "riepilogoSheet"
    required property QvDialogRequest request
    required property ComandaPageState pageState
    // The page's state keeps the sheet open while a send waits.
    property QtObject leaveGuard: null
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.85

    spacing: 0

    // A round icon button with a tooltip.
    component LineAction: QvPressable {
        id: action
        property string iconName: ""
        property string tip: ""
        implicitWidth: 36
        implicitHeight: 36
        ringRadius: 18
        Accessible.name: action.tip !== "" ? action.tip : action.iconName
        ToolTip.visible: action.hovered && action.tip !== ""
        ToolTip.text: action.tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: 18
            color: Theme.tint(Theme.brandNavy, action.down ? 0.14 : action.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                size: 20
                name: action.iconName
                color: action.enabled ? Theme.brandNavy : Theme.disabledText
            }
        }
    }

    Text {
        id: titleText
        width: sheet.width
        text: sheet.pageState.sheetTitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Item { width: 1; height: 10 }

    Text {
        objectName: "comandaEmpty"
        visible: sheet.pageState.empty
        width: sheet.width
        topPadding: 12
        bottomPadding: 12
        text: "La comanda è vuota."
        font: Theme.bodyMedium.font
        color: Theme.muted
    }

    ListView {
        id: lines
        objectName: "summaryLines"
        visible: !sheet.pageState.empty
        width: sheet.width
        height: Math.min(contentHeight, Math.max(120, sheet.maxHeight - titleText.implicitHeight - footer.implicitHeight - 80))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        model: sheet.pageState.lines
        ScrollIndicator.vertical: ScrollIndicator {
            active: lines.interactive
        }

        delegate: Item {
            id: line
            required property int key
            required property string quantity
            required property string name
            required property string scelta
            required property string note
            required property string price

            width: ListView.view.width
            height: Math.max(52, texts.implicitHeight + 16)

            Row {
                id: stepper
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                LineAction {
                    objectName: "lineMinus_" + line.key
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "remove"
                    onClicked: sheet.pageState.minus(line.key)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    horizontalAlignment: Text.AlignHCenter
                    text: line.quantity
                    textFormat: Text.PlainText
                    font: Theme.text(15, 800).font
                    color: Theme.ink
                }
                LineAction {
                    objectName: "linePlus_" + line.key
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "add"
                    onClicked: sheet.pageState.plus(line.key)
                }
            }
            Column {
                id: texts
                anchors.left: stepper.right
                anchors.leftMargin: 10
                anchors.right: priceText.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: line.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyLarge.font
                    color: Theme.ink
                }
                Text {
                    width: parent.width
                    visible: line.scelta !== ""
                    text: line.scelta
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
                Text {
                    width: parent.width
                    visible: line.note !== ""
                    text: line.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
            Text {
                id: priceText
                anchors.right: noteButton.left
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: line.price
                textFormat: Text.PlainText
                font: Theme.text(14, 700).font
                color: Theme.ink
            }
            LineAction {
                id: noteButton
                objectName: "lineNote_" + line.key
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconName: "edit_note"
                tip: "Nota sulla voce"
                onClicked: sheet.pageState.editNote(line.key)
            }
        }
    }

    Column {
        id: footer
        width: sheet.width
        spacing: 12
        topPadding: 8

        QvDivider {
            width: footer.width
        }
        Item {
            width: footer.width
            height: totalText.implicitHeight
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Totale stimato"
                font: Theme.text(15, 800).font
                color: Theme.ink
            }
            Text {
                id: totalText
                objectName: "summaryTotal"
                anchors.right: parent.right
                text: sheet.pageState.totalText
                textFormat: Text.PlainText
                font: Theme.display(22).font
                color: Theme.ink
            }
        }
        Text {
            text: "Nota per la cucina"
            font: Theme.inputLabel.font
            color: Theme.muted
        }
        QvTextArea {
            id: noteField
            objectName: "kitchenNote"
            width: footer.width
            minLines: 1
            maxLines: 2
            placeholderText: "es. portare insieme ai primi"
            text: sheet.pageState.note
            onTextChanged: sheet.pageState.note = noteField.text
        }
        QvButton {
            id: sendButton
            objectName: "sendButton"
            width: footer.width
            iconName: sheet.pageState.sending ? "" : "send"
            text: sheet.pageState.sendLabel
            enabled: sheet.pageState.sendEnabled
            onClicked: sheet.pageState.invia()

            QvProgressRing {
                objectName: "sendingRing"
                visible: sheet.pageState.sending
                anchors.verticalCenter: parent.verticalCenter
                x: sendButton.width / 2 - sendButton.contentItem.implicitWidth / 2 - width - 10
                size: 18
                strokeWidth: 2
            }
        }
    }
}
