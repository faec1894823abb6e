pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Correggi le fonti": the Instagram profile and the web site the analysis should use; the
// button closes the sheet with what was typed.
Column {
    id: sheet
    required property QvDialogRequest request
    required property string instagram
    required property string website

    objectName: "presenceSourcesSheet"
    spacing: 12

    Text {
        text: "Correggi le fonti"
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.ink
    }
    Text {
        width: sheet.width
        text: "Se abbiamo agganciato il profilo o il sito sbagliato, correggilo. Lascia vuoto se non ce l'hai."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    QvTextField {
        id: instagramField
        objectName: "sourcesInstagram"
        width: sheet.width
        label: "Instagram"
        placeholderText: "@iltuoprofilo o link"
        text: sheet.instagram
    }
    QvTextField {
        id: websiteField
        objectName: "sourcesWebsite"
        width: sheet.width
        label: "Sito web"
        placeholderText: "https://www.iltuosito.it"
        inputMethodHints: Qt.ImhUrlCharactersOnly
        text: sheet.website
    }
    QvButton {
        objectName: "sourcesSave"
        width: sheet.width
        text: "Salva e rianalizza"
        onClicked: sheet.request.finish({ instagram: instagramField.text, website: websiteField.text })
    }
}
