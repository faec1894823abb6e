pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A catalogue product: name, description, price and unit, days of notice, minimum and step,
// active flag; "Salva" sends it.
Flickable {
    id: sheet
    required property QvDialogRequest request
    required property ProductSheetState sheetState
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.9

    objectName: "productSheet"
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
            text: sheet.sheetState.title
            textFormat: Text.PlainText
            font: Theme.titleLarge.font
            color: Theme.titleLarge.color
        }
        QvTextField {
            objectName: "nameField"
            width: form.width
            label: "Nome *"
            text: sheet.sheetState.name
            onTextEdited: sheet.sheetState.name = text
        }
        QvTextField {
            objectName: "descField"
            width: form.width
            label: "Descrizione"
            text: sheet.sheetState.desc
            onTextEdited: sheet.sheetState.desc = text
        }
        Row {
            width: form.width
            spacing: 12
            QvTextField {
                objectName: "priceField"
                width: (form.width - 12) / 2
                label: "Prezzo €"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: sheet.sheetState.price
                onTextEdited: sheet.sheetState.price = text
            }
            OrdersDropdown {
                objectName: "unitChoice"
                width: (form.width - 12) / 2
                label: "Unità"
                options: sheet.sheetState.units
                currentIndex: sheet.sheetState.unitIndex
                onActivated: index => sheet.sheetState.chooseUnit(sheet.sheetState.units[index])
            }
        }
        QvTextField {
            objectName: "leadField"
            width: form.width
            label: "Preavviso (giorni)"
            inputMethodHints: Qt.ImhDigitsOnly
            text: sheet.sheetState.lead
            onTextEdited: sheet.sheetState.lead = text
        }
        Row {
            width: form.width
            spacing: 12
            QvTextField {
                objectName: "minField"
                width: (form.width - 12) / 2
                label: "Quantità minima"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: sheet.sheetState.min
                onTextEdited: sheet.sheetState.min = text
            }
            QvTextField {
                objectName: "stepField"
                width: (form.width - 12) / 2
                label: "Incremento"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: sheet.sheetState.step
                onTextEdited: sheet.sheetState.step = text
            }
        }
        Text {
            width: form.width
            text: "Incremento 1 = solo interi (una cocacola); 0,5 = mezze porzioni/peso."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Item {
            width: form.width
            height: 44
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Attivo"
                textFormat: Text.PlainText
                font: Theme.bodyMedium.font
                color: Theme.ink
            }
            QvSwitch {
                id: activeSwitch
                objectName: "activeSwitch"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                checked: sheet.sheetState.active
                onToggled: sheet.sheetState.active = activeSwitch.checked
            }
        }
        QvButton {
            objectName: "saveProduct"
            width: form.width
            enabled: !sheet.sheetState.saving
            text: sheet.sheetState.saveLabel
            onClicked: sheet.sheetState.save()
        }
    }
}
