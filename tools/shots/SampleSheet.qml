pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A sheet as a feature would write one: a title, fields, a main button.
Column {
    id: sheet
    required property QvDialogRequest request
    property string title: "Nuovo cliente"

    spacing: 12

    Text {
        text: sheet.title
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextField { width: sheet.width; label: "Nome e cognome"; text: "Giulia Bianchi" }
    QvTextField { width: sheet.width; label: "Telefono" }
    Flow {
        width: sheet.width
        spacing: 8
        QvChip { text: "Cliente abituale"; kind: "filter"; selected: true }
        QvChip { text: "Allergie"; kind: "filter" }
    }
    QvButton { width: sheet.width; text: "Salva"; onClicked: sheet.request.finish(true) }
}
