pragma ComponentBehavior: Bound
import QtQuick

// A page drawn like the home shell's dashboard of a restaurant, in plain Qt Quick.
Rectangle {
    id: page
    color: "#FDFBF7"

    component Icon: Text {
        property int glyph
        font.family: "Material Icons"
        font.pixelSize: 24
        text: String.fromCharCode(glyph)
    }

    component Shadow: Rectangle {
        required property real boxRadius
        anchors.fill: parent
        anchors.margins: -2
        anchors.topMargin: 0
        anchors.bottomMargin: -4
        z: -1
        radius: boxRadius + 2
        color: "#1A1B2F6B"
    }

    Rectangle {
        id: rail
        width: 92
        height: parent.height
        color: "white"
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: "#E6E1DA" }
        Column {
            y: 16
            width: parent.width
            spacing: 6
            Repeater {
                model: [["Home", 0xe88a], ["Mail", 0xe158], ["Tavoli", 0xea61], ["Ristorante", 0xe56c],
                        ["News", 0xe0c9], ["Clienti", 0xe7ef], ["Sito", 0xe80b]]
                delegate: Item {
                    id: entry
                    required property var modelData
                    required property int index
                    width: rail.width
                    height: 60
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56; height: 32; radius: 16
                        color: entry.index === 0 ? "#FDEFC7" : "transparent"
                        Icon { anchors.centerIn: parent; glyph: entry.modelData[1]; color: "#1B2F6B" }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 38
                        font.family: "Figtree"; font.pixelSize: 12
                        font.weight: entry.index === 0 ? Font.Bold : Font.Medium
                        color: "#3D4660"
                        text: entry.modelData[0]
                    }
                }
            }
        }
        Icon { x: 34; y: 612; glyph: 0xe0b7; color: "#1B2F6B" }
        Icon { x: 34; y: 668; glyph: 0xe8a1; color: "#1B2F6B" }
    }

    Rectangle {
        id: header
        x: rail.width
        width: parent.width - rail.width
        height: 124
        radius: 24
        gradient: Gradient {
            GradientStop { position: 0; color: "#1B2F6B" }
            GradientStop { position: 1; color: "#10204F" }
        }
        Rectangle { width: parent.width; height: 24; color: "#1B2F6B" }
        Text {
            x: 16; y: 12
            font.family: "Bricolage Grotesque"; font.weight: Font.ExtraBold; font.pixelSize: 24
            color: "white"
            text: "Trattoria da Giulia"
        }
        Text { x: 16; y: 48; font.family: "Figtree"; font.pixelSize: 13; color: "#DDE3F4"; text: "https://trattoria.example.it" }
        Rectangle {
            x: 16; y: 80; width: 98; height: 28; radius: 14; color: "#FFC53D"
            Text { anchors.centerIn: parent; font.family: "Figtree"; font.weight: Font.Bold; font.pixelSize: 12; text: "2 da leggere" }
        }
        Icon { anchors.right: parent.right; anchors.rightMargin: 84; y: 28; glyph: 0xe8b6; color: "white" }
        Rectangle {
            anchors.right: parent.right; anchors.rightMargin: 16; y: 14
            width: 52; height: 52; radius: 14; color: "#FFC53D"
            Shadow { boxRadius: 14 }
            Row {
                anchors.centerIn: parent
                spacing: 6
                Rectangle { width: 9; height: 9; radius: 4.5; color: "#1B2F6B" }
                Rectangle { width: 9; height: 9; radius: 4.5; color: "#1B2F6B" }
            }
        }
    }

    Column {
        x: rail.width + (page.width - rail.width - width) / 2
        y: header.height + 8
        width: 760
        spacing: 12
        clip: true

        Rectangle {
            width: parent.width; height: 56; radius: 12; color: "#FFC53D"
            Shadow { boxRadius: 12 }
            Icon { x: 16; anchors.verticalCenter: parent.verticalCenter; glyph: 0xe158; color: "#1B2F6B" }
            Text {
                x: 52; anchors.verticalCenter: parent.verticalCenter
                font.family: "Figtree"; font.weight: Font.DemiBold; font.pixelSize: 15
                text: "Hai 2 richieste da leggere"
            }
            Icon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; glyph: 0xe5cc }
        }

        Repeater {
            model: [["MENÙ DEL RISTORANTE", "Gestisci il menù", "Segna i piatti terminati per oggi", 0xe56c],
                    ["ORDINI AL TAVOLO", "Mappa del locale", "Comande dei camerieri, conti e chiusura tavoli", 0xea61],
                    ["PRENOTA AL RISTORANTE", "Agenda dei tavoli", "Conferma le prenotazioni e gestisci la lista d'attesa", 0xe561],
                    ["NEWS ED EVENTI", "News ed eventi", "Novità, promozioni ed eventi sul sito", 0xe0c9],
                    ["CLIENTI", "Rubrica clienti", "Contatti, note e storico delle visite", 0xe7ef]]
            delegate: Column {
                id: section
                required property var modelData
                width: parent.width
                spacing: 8
                Text {
                    x: 4
                    font.family: "Figtree"; font.weight: Font.Bold; font.pixelSize: 12; font.letterSpacing: 1
                    color: "#5A6480"
                    text: section.modelData[0]
                }
                Rectangle {
                    width: parent.width; height: 70; radius: 12; color: "white"
                    Shadow { boxRadius: 12 }
                    Rectangle {
                        x: 16; anchors.verticalCenter: parent.verticalCenter
                        width: 40; height: 40; radius: 10; color: "#EEF1F8"
                        Icon { anchors.centerIn: parent; glyph: section.modelData[3]; font.pixelSize: 22; color: "#1B2F6B" }
                    }
                    Text {
                        x: 70; y: 16
                        font.family: "Figtree"; font.weight: Font.DemiBold; font.pixelSize: 15
                        color: "#1A1F2E"
                        text: section.modelData[1]
                    }
                    Text { x: 70; y: 38; font.family: "Figtree"; font.pixelSize: 13; color: "#5A6480"; text: section.modelData[2] }
                    Icon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; glyph: 0xe5cc; color: "#3D4660" }
                }
            }
        }
    }
}
