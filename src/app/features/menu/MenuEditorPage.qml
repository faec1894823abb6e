pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Modifica il menù": the menu cards, the three add buttons, and the save button under the list.
Rectangle {
    id: page
    objectName: "menuEditorPage"
    required property MenuEditorPageState pageState
    property bool animated: true
    property real bottomInset: 0
    // The whole page unscrolled, for pictures.
    readonly property real fullHeight: header.height + flick.contentHeight + saveBar.height

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Modifica il menù"
        titleSize: 20
        back: true
    }

    Flickable {
        id: flick
        objectName: "menuEditorList"
        anchors.top: header.bottom
        anchors.bottom: saveBar.top
        width: parent.width
        contentHeight: column.height + 32
        clip: true

        QvCentered {
            x: 16
            y: 16
            width: parent.width - 32
            maxWidth: 720

            Column {
                id: column
                width: parent.width
                spacing: 12

                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Componi i tuoi menù: alla carta, del giorno e fissi. Diventano sezioni navigabili sul sito."
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium.font
                    color: Theme.muted
                }
                Repeater {
                    model: page.pageState.menus

                    MenuEditorCard {
                        id: menuCard
                        required property MenuDraft modelData
                        required property int index
                        objectName: "menuCard" + menuCard.index
                        width: column.width
                        menu: menuCard.modelData
                        editor: page.pageState
                    }
                }
                Text {
                    objectName: "menuEditorEmpty"
                    visible: !page.pageState.hasMenus
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Nessun menù ancora: creane uno qui sotto."
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium.font
                    color: Theme.muted
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: page.pageState.addButtons

                        QvButton {
                            id: addButton
                            required property var modelData
                            objectName: "menuAdd_" + addButton.modelData.type
                            kind: "outlined"
                            iconName: "add"
                            text: addButton.modelData.label
                            onClicked: page.pageState.addMenu(addButton.modelData.type)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: saveBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: save.height + 24 + page.bottomInset
        color: Theme.cream

        QvDivider {
            width: parent.width
        }
        QvCentered {
            x: 16
            y: 12
            width: parent.width - 32
            maxWidth: 720
            QvButton {
                id: save
                objectName: "menuSave"
                width: parent.width
                text: page.pageState.saveLabel
                enabled: !page.pageState.saving
                onClicked: page.pageState.save()
            }
        }
    }
}
