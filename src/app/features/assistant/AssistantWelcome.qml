pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

Column {
    id: welcome
    required property AssistantPageState pageState
    property bool animated: true
    spacing: 12
    topPadding: 24
    bottomPadding: 12

    Mascot {
        size: 64
        animated: welcome.animated
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Text {
        width: welcome.width
        horizontalAlignment: Text.AlignHCenter
        text: "Come posso aiutarti?"
        textFormat: Text.PlainText
        font: Theme.display(20).font
        color: Theme.ink
    }
    Text {
        width: Math.min(welcome.width - 32, 460)
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        text: "Scrivimi cosa vuoi cambiare sul sito: orari, contatti, testi, immagini. Ci penso io, o ti dico chi può farlo."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Suggestion {
            text: "Cambia gli orari di apertura"
        }
        Suggestion {
            text: "Aggiorna il numero di telefono"
        }
        Suggestion {
            text: "Aggiungi una promozione"
        }
    }

    component Suggestion: QvChip {
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        onClicked: welcome.pageState.send(text)
    }
}
