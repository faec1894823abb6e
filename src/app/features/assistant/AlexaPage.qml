pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Assistente vocale": how a voice assistant device is linked to the shop, and the button that
// opens its web app.
Rectangle {
    id: root
    objectName: "alexaPage"
    required property AlexaPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Assistente vocale"
        subtitle: "Parla con Quorvel da Alexa, a mani libere"
        back: true
    }

    Flickable {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: content.height + 40
        clip: true

        QvCentered {
            x: 16
            width: parent.width - 32
            maxWidth: 640

            Column {
                id: content
                width: parent.width
                spacing: 8

                QvEyebrow {
                    text: "Come funziona"
                }
                QvCard {
                    width: parent.width
                    Text {
                        width: parent.width
                        text: "Collega un dispositivo Alexa (Echo) al tuo negozio e potrai chiedere a voce gli appuntamenti di oggi, i nuovi messaggi dei clienti o gli orari — e farti aiutare a cambiare i dati del sito. Una volta aperta la skill puoi parlare liberamente, senza ripetere “Alexa” a ogni frase."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium.font
                        color: Theme.ink
                        lineHeight: 1.3
                    }
                }

                QvEyebrow {
                    text: "Come collegarlo"
                }
                QvCard {
                    width: parent.width
                    Column {
                        width: parent.width
                        Step {
                            number: 1
                            text: "Apri l’app Alexa sul telefono e cerca la skill “Quorvel”."
                        }
                        QvDivider {
                            width: parent.width
                        }
                        Step {
                            number: 2
                            text: "Tocca Attiva e poi “Collega account”: si aprirà la pagina Quorvel."
                        }
                        QvDivider {
                            width: parent.width
                        }
                        Step {
                            number: 3
                            text: "Accedi (se richiesto) e scegli il negozio che l’Echo dovrà gestire. Fatto."
                        }
                    }
                }

                Item {
                    width: 1
                    height: 8
                }
                QvCard {
                    width: parent.width
                    color: Theme.pale
                    Row {
                        width: parent.width
                        spacing: 12
                        QvIcon {
                            name: "info"
                            color: Theme.brandNavy
                        }
                        Text {
                            width: parent.width - 36
                            text: "Il negozio collegato è quello che scegli nella pagina di Quorvel: potrai gestirlo a voce dall’Echo del punto vendita."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.bodyMedium.font
                            color: Theme.ink
                        }
                    }
                }

                QvEyebrow {
                    text: "Attenzione"
                }
                QvCard {
                    width: parent.width
                    Text {
                        width: parent.width
                        text: "L’assistente legge i dati ad alta voce: usa l’Echo in un punto riservato del negozio, non davanti ai clienti, per non esporre appuntamenti o recapiti."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium.font
                        color: Theme.ink
                        lineHeight: 1.3
                    }
                }

                Item {
                    width: 1
                    height: 12
                }
                QvButton {
                    objectName: "openAlexa"
                    width: parent.width
                    text: "Apri l’app Alexa"
                    iconName: "open_in_new"
                    onClicked: root.pageState.openAlexa()
                }
            }
        }
    }

    // One numbered step: the number in white on a navy circle, then its text.
    component Step: Item {
        id: step
        property int number
        property string text

        width: parent ? parent.width : 0
        height: Math.max(circle.height, stepText.implicitHeight) + 24

        Rectangle {
            id: circle
            y: 12
            width: 28
            height: 28
            radius: 14
            color: Theme.brandNavy
            Text {
                anchors.centerIn: parent
                text: step.number
                textFormat: Text.PlainText
                font: Theme.text(14, 700).font
                color: Theme.white
            }
        }
        Text {
            id: stepText
            x: circle.width + 12
            y: 12
            width: step.width - x
            text: step.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.bodyMedium.font
            color: Theme.ink
        }
    }
}
