pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Every component of the kit on one page, with sample data: for pictures of the look and
// for checking the kit by eye.
Rectangle {
    id: root
    property bool animated: false
    readonly property int columns: Qv.columnsFor(content.width, 300)
    // The height that shows the whole page without scrolling.
    readonly property real fullHeight: scroller.contentHeight

    color: Theme.cream

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 96
        clip: true

        Column {
            id: page
            width: scroller.width

            QvHeader {
                width: parent.width
                title: "Kit dell'interfaccia"
                subtitle: "Tutti i componenti con dati di prova"
                back: true
                trailing: Row {
                    spacing: 8
                    QvHeaderBadge { text: "3 nuovi"; highlighted: true }
                    QvHeaderBadge { text: "12" }
                }
                bottomElement: QvSearchField {
                    hint: "Cerca clienti, ordini, prenotazioni"
                    x: -16
                    width: parent ? parent.width + 32 : 0
                }
            }

            QvCentered {
                width: parent.width
                maxWidth: 840
                implicitHeight: content.implicitHeight

                Column {
                    id: content
                    width: parent.width
                    leftPadding: 16
                    rightPadding: 16
                    readonly property real inner: width - 32

                    QvEyebrow { text: "Testi" }
                    Column {
                        width: content.inner
                        spacing: 6
                        Text { text: "Titolo grande"; font: Theme.headlineMedium.font; color: Theme.headlineMedium.color }
                        Text { text: "Titolo di sezione"; font: Theme.titleLarge.font; color: Theme.titleLarge.color }
                        Text { text: "Titolo medio"; font: Theme.titleMedium.font; color: Theme.titleMedium.color }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: "Testo normale in Figtree: ordini, tavoli e prenotazioni."; font: Theme.bodyLarge.font; color: Theme.ink }
                        Text { width: parent.width; wrapMode: Text.Wrap; text: "Testo secondario più piccolo."; font: Theme.bodyMedium.font; color: Theme.muted }
                    }

                    QvEyebrow { text: "Pulsanti" }
                    Column {
                        width: content.inner
                        spacing: 10
                        QvButton { width: parent.width; text: "Inviami il codice" }
                        QvButton { width: parent.width; busy: true; enabled: false; text: "Accedi" }
                        Flow {
                            width: parent.width
                            spacing: 10
                            QvButton { compact: true; text: "Salva" }
                            QvButton { compact: true; text: "Nuovo"; iconName: "add" }
                            QvButton { kind: "outlined"; text: "Modifica" }
                            QvButton { kind: "text"; text: "Annulla" }
                            QvButton { kind: "text"; text: "Elimina"; destructive: true }
                            QvButton { compact: true; enabled: false; text: "Spento" }
                        }
                    }

                    QvEyebrow { text: "Campi" }
                    Grid {
                        width: content.inner
                        columns: root.columns > 1 ? 2 : 1
                        spacing: 10
                        readonly property real cell: (width - (columns - 1) * spacing) / columns
                        QvTextField { width: parent.cell; label: "La tua email" }
                        QvTextField { width: parent.cell; label: "La tua email"; text: "mario.rossi@esempio.it" }
                        QvTextField { width: parent.cell; label: "Password"; text: "segreta"; echoMode: TextInput.Password }
                        QvTextField { width: parent.cell; label: "Codice"; text: "12"; error: true }
                    }

                    QvEyebrow { text: "Chip e segmenti" }
                    Flow {
                        width: content.inner
                        spacing: 8
                        QvChip { text: "Oggi"; selected: true }
                        QvChip { text: "Domani" }
                        QvChip { text: "Settimana" }
                        QvChip { kind: "filter"; text: "Da pagare"; selected: true; iconName: "payments" }
                        QvChip { kind: "filter"; text: "Asporto" }
                        QvChip { kind: "action"; text: "Chiama"; iconName: "call" }
                    }
                    Item { width: 1; height: 12 }
                    QvSegmented {
                        width: Math.min(content.inner, 420)
                        options: ["Tutti", "Aperti", "Chiusi"]
                        currentIndex: 1
                    }

                    QvEyebrow { text: "Stati e icone" }
                    Flow {
                        width: content.inner
                        spacing: 8
                        QvStatusChip { label: "In preparazione"; tone: Theme.statusAmber }
                        QvStatusChip { label: "Confermata"; tone: Theme.brandNavy }
                        QvStatusChip { label: "Annullata"; tone: Theme.errorRed }
                        QvStatusChip { label: "Chiusa"; tone: Theme.muted }
                    }
                    Item { width: 1; height: 12 }
                    Row {
                        spacing: 10
                        ShortcutIcon { icon: "restaurant" }
                        ShortcutIcon { icon: "event" }
                        ShortcutIcon { icon: "mail" }
                        ShortcutIcon { icon: "phone" }
                        ShortcutIcon { icon: "storefront" }
                        QvProgressRing { anchors.verticalCenter: parent.verticalCenter; progress: 0.6 }
                        QvProgressRing { anchors.verticalCenter: parent.verticalCenter; visible: root.animated }
                    }

                    QvEyebrow { text: "Testo dell'assistente" }
                    QvCard {
                        width: content.inner
                        MarkdownText {
                            width: content.inner - 32
                            text: "Ecco il riepilogo di **oggi**:\n- 12 prenotazioni, _3 da confermare_\n* incasso `1.234,50 €`\n\n<b>tag</b> e <img src=\"x.png\"> restano testo; 2 * 3 * 4"
                        }
                    }

                    QvEyebrow { text: "Colonne a mosaico" }
                    QvMasonry {
                        width: content.inner
                        columns: root.columns
                        gap: 12
                        model: [
                            { title: "Tavolo 4", body: "2 coperti · 38,00 €" },
                            { title: "Asporto 118", body: "Ritiro alle 19:30\nPizza margherita × 2\nTiramisù" },
                            { title: "Tavolo 7", body: "Conto richiesto" },
                            { title: "Consegna 52", body: "Via Roma 12\nCitofono Bianchi" },
                            { title: "Tavolo 1", body: "4 coperti" }
                        ]
                        delegate: QvCard {
                            id: card
                            required property var modelData
                            width: parent ? parent.width : 0
                            Column {
                                width: card.width - 32
                                spacing: 4
                                Text { text: card.modelData.title; textFormat: Text.PlainText; font: Theme.titleMedium.font; color: Theme.ink }
                                Text { width: parent.width; text: card.modelData.body; textFormat: Text.PlainText; font: Theme.bodyMedium.font; color: Theme.muted; wrapMode: Text.Wrap }
                            }
                        }
                    }

                    QvEyebrow { text: "Stati dei dati" }
                    Row {
                        spacing: 12
                        QvCard {
                            width: (content.inner - 12) / 2
                            height: 150
                            QvAsyncView {
                                width: parent.width
                                height: 118
                                loading: true
                                QvProgressRing { visible: root.animated }
                            }
                        }
                        QvCard {
                            width: (content.inner - 12) / 2
                            height: 150
                            QvAsyncView {
                                width: parent.width
                                height: 118
                                errorText: "Sembra che tu sia offline: controlla la connessione."
                                retryLabel: "Riprova"
                            }
                        }
                    }

                    QvEyebrow { text: "Vuoto" }
                    QvEmpty {
                        anchors.horizontalCenter: parent.horizontalCenter
                        message: "Nessun ordine per oggi.\nI nuovi ordini compaiono qui."
                        actionText: "Nuovo ordine"
                        animated: root.animated
                    }
                    Item { width: 1; height: 24 }
                }
            }
        }
    }

    QvFab {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        text: "Nuovo ordine"
        iconName: "add"
    }
}
