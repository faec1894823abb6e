pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The editor of a trip sheet: its fields in the order of the public sheet, the category, and
// the buttons its status offers.
Column {
    id: sheet
    required property QvDialogRequest request
    required property TripEditorSheetState sheetState
    readonly property bool idle: !sheet.sheetState.busy
    readonly property real half: (sheet.width - 12) / 2

    objectName: "tripEditorSheet"
    spacing: 12

    component Field: QvTextField {
        id: field
        required property string name
        Component.onCompleted: field.text = sheet.sheetState.field(field.name)
        onTextChanged: sheet.sheetState.setField(field.name, field.text)
    }
    component FieldError: Text {
        width: parent ? parent.width : 0
        visible: text !== ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodySmall.font
        color: Theme.errorRed
    }

    Text {
        width: sheet.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.sheetState.sheetTitle
        textFormat: Text.PlainText
        font: Theme.text(18, 700).font
        color: Theme.ink
    }
    Field {
        objectName: "tripTitle"
        name: "title"
        width: sheet.width
        label: "Titolo"
    }
    Row {
        spacing: 12
        Field {
            objectName: "tripDestination"
            name: "destination"
            width: sheet.half
            label: "Destinazione"
        }
        Field {
            objectName: "tripCountry"
            name: "country"
            width: sheet.half
            label: "Paese"
        }
    }
    Text {
        text: "Categoria"
        textFormat: Text.PlainText
        font: Theme.labelMedium.font
        color: Theme.muted
    }
    Flow {
        objectName: "tripCategories"
        width: sheet.width
        spacing: 8
        Repeater {
            model: sheet.sheetState.categories
            delegate: QvChip {
                required property var modelData
                text: modelData.label
                selected: modelData.selected
                enabled: sheet.idle
                onClicked: sheet.sheetState.setCategory(modelData.key)
            }
        }
    }
    Field {
        objectName: "tripSummary"
        name: "summary"
        width: sheet.width
        label: "Riassunto (una frase)"
    }
    QvTextArea {
        objectName: "tripDescription"
        width: sheet.width
        placeholderText: "Descrizione"
        minLines: 3
        maxLines: 8
        Component.onCompleted: text = sheet.sheetState.field("description")
        onTextChanged: sheet.sheetState.setField("description", text)
    }
    Row {
        spacing: 12
        Column {
            width: sheet.half
            spacing: 4
            Field {
                objectName: "tripPrice"
                name: "price"
                width: parent.width
                label: "Prezzo da (€)"
                inputMethodHints: Qt.ImhDigitsOnly
                error: sheet.sheetState.priceError !== ""
            }
            FieldError {
                objectName: "tripPriceError"
                text: sheet.sheetState.priceError
            }
        }
        Column {
            width: sheet.half
            spacing: 4
            Field {
                objectName: "tripDays"
                name: "days"
                width: parent.width
                label: "Giorni"
                inputMethodHints: Qt.ImhDigitsOnly
                error: sheet.sheetState.daysError !== ""
            }
            FieldError {
                objectName: "tripDaysError"
                text: sheet.sheetState.daysError
            }
        }
    }
    Field {
        objectName: "tripDeparture"
        name: "departure"
        width: sheet.width
        label: "Partenza da"
    }
    Field {
        objectName: "tripPeriod"
        name: "period"
        width: sheet.width
        label: "Periodo (es. giugno–settembre)"
    }
    Item { width: 1; height: 4 }
    QvButton {
        objectName: "tripPrimary"
        width: sheet.width
        text: sheet.sheetState.primaryLabel
        busy: sheet.sheetState.busy
        enabled: sheet.idle
        onClicked: sheet.sheetState.primary()
    }
    QvButton {
        objectName: "tripSecondary"
        width: sheet.width
        kind: "outlined"
        text: sheet.sheetState.secondaryLabel
        enabled: sheet.idle
        onClicked: sheet.sheetState.secondary()
    }
    QvButton {
        objectName: "tripDelete"
        visible: sheet.sheetState.canDelete
        width: sheet.width
        kind: "text"
        accent: sheet.sheetState.deleteColor
        text: "Elimina"
        enabled: sheet.idle
        onClicked: sheet.sheetState.deleteTrip()
    }
}
