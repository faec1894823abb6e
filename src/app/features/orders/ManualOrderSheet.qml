pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Nuovo ordine": the customer, the pickup day, the lines (catalogue products or free text,
// each with its quantity) and a note; "Inserisci ordine" creates it, also offline.
Flickable {
    id: sheet
    required property QvDialogRequest request
    required property ManualOrderSheetState sheetState
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.9

    objectName: "manualOrderSheet"
    implicitHeight: Math.min(form.implicitHeight, sheet.maxHeight)
    contentWidth: width
    contentHeight: form.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height

    Column {
        id: form
        width: sheet.width
        spacing: 12

        Text {
            width: form.width
            text: "Nuovo ordine"
            textFormat: Text.PlainText
            font: Theme.titleLarge.font
            color: Theme.titleLarge.color
        }
        QvTextField {
            objectName: "customerField"
            width: form.width
            label: "Nome cliente *"
            text: sheet.sheetState.name
            onTextEdited: sheet.sheetState.name = text
        }
        QvTextField {
            objectName: "phoneField"
            width: form.width
            label: "Telefono"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: sheet.sheetState.phone
            onTextEdited: sheet.sheetState.phone = text
        }
        QvPressable {
            id: dayTile
            objectName: "dayTile"
            width: form.width
            implicitHeight: 56
            ringRadius: 12
            onClicked: sheet.sheetState.chooseDay()
            background: Rectangle {
                radius: 12
                color: Theme.tint(Theme.brandNavy, dayTile.down ? 0.10 : dayTile.hovered ? 0.05 : 0)
            }
            contentItem: Item {
                Column {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: "Giorno di ritiro"
                        textFormat: Text.PlainText
                        font: Theme.text(15, 600).font
                        color: Theme.ink
                    }
                    Text {
                        objectName: "dayLabel"
                        text: sheet.sheetState.dayLabel
                        textFormat: Text.PlainText
                        font: Theme.bodySmall.font
                        color: Theme.muted
                    }
                }
                QvIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: "calendar_today"
                    color: Theme.brandNavy
                }
            }
        }
        QvDivider {
            width: form.width
        }
        Text {
            text: "Prodotti"
            textFormat: Text.PlainText
            font: Theme.text(15, 800).font
            color: Theme.ink
        }
        Repeater {
            model: sheet.sheetState.lines
            Item {
                id: line
                required property int key
                required property int choice
                required property string name
                required property string qty
                required property bool removable
                readonly property real free: form.width - 2 * 40 - 44 - (line.removable ? 40 : 0)
                width: form.width
                height: 56

                OrdersDropdown {
                    objectName: "lineProduct"
                    visible: sheet.sheetState.hasCatalog
                    width: line.free
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Prodotto"
                    options: sheet.sheetState.productChoices
                    currentIndex: line.choice
                    onActivated: index => sheet.sheetState.chooseProduct(line.key, index)
                }
                QvTextField {
                    objectName: "lineName"
                    visible: !sheet.sheetState.hasCatalog
                    width: line.free
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Prodotto"
                    text: line.name
                    onTextEdited: sheet.sheetState.setLineName(line.key, text)
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    OrderIconButton {
                        objectName: "lineMinus"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "remove_circle_outline"
                        tip: "Meno"
                        onClicked: sheet.sheetState.stepLine(line.key, -1)
                    }
                    Text {
                        objectName: "lineQty"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        horizontalAlignment: Text.AlignHCenter
                        text: line.qty
                        textFormat: Text.PlainText
                        font: Theme.text(15, 600).font
                        color: Theme.ink
                    }
                    OrderIconButton {
                        objectName: "linePlus"
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "add_circle_outline"
                        tip: "Più"
                        onClicked: sheet.sheetState.stepLine(line.key, 1)
                    }
                    OrderIconButton {
                        objectName: "lineRemove"
                        visible: line.removable
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "close"
                        tip: "Rimuovi"
                        onClicked: sheet.sheetState.removeLine(line.key)
                    }
                }
            }
        }
        QvButton {
            objectName: "addLine"
            kind: "text"
            iconName: "add"
            text: "Aggiungi prodotto"
            onClicked: sheet.sheetState.addLine()
        }
        QvTextArea {
            objectName: "noteField"
            width: form.width
            minLines: 2
            maxLines: 2
            placeholderText: "Nota"
            text: sheet.sheetState.note
            onTextChanged: sheet.sheetState.note = text
        }
        QvButton {
            objectName: "saveOrder"
            width: form.width
            enabled: !sheet.sheetState.saving
            text: sheet.sheetState.saveLabel
            onClicked: sheet.sheetState.save()
        }
    }
}
