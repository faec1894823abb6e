pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A new customer card or the card being edited: name, phone, e-mail and note, then "Crea" or
// "Salva".
Column {
    id: sheet
    required property QvDialogRequest request
    required property CustomerSheetState sheetState

    objectName: "customerSheet"
    spacing: 12

    Text {
        width: sheet.width
        text: sheet.sheetState.title
        textFormat: Text.PlainText
        font: Theme.text(18, 700).font
        color: Theme.ink
    }
    QvTextField {
        objectName: "nameField"
        width: sheet.width
        label: "Nome"
        text: sheet.sheetState.name
        onTextEdited: sheet.sheetState.name = text
    }
    QvTextField {
        objectName: "phoneField"
        width: sheet.width
        label: "Telefono"
        placeholderText: activeFocus ? "+39…" : ""
        inputMethodHints: Qt.ImhDialableCharactersOnly
        text: sheet.sheetState.phone
        onTextEdited: sheet.sheetState.phone = text
    }
    QvTextField {
        objectName: "emailField"
        width: sheet.width
        label: "Email"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: sheet.sheetState.email
        onTextEdited: sheet.sheetState.email = text
    }
    QvTextArea {
        objectName: "noteField"
        width: sheet.width
        placeholderText: "Note"
        minLines: 1
        maxLines: 3
        text: sheet.sheetState.note
        onTextChanged: sheet.sheetState.note = text
    }
    QvButton {
        objectName: "saveCustomer"
        width: sheet.width
        text: sheet.sheetState.saveLabel
        busy: sheet.sheetState.saving
        enabled: !sheet.sheetState.saving
        onClicked: sheet.sheetState.save()
    }
}
