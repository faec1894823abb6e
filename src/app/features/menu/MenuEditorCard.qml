pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One menu of the editor: its header, and when open its fields and sections.
QvCard {
    id: card
    required property MenuDraft menu
    required property MenuEditorPageState editor

    opacity: card.menu.cardOpacity
    height: content.height + 2 * card.padding

    Column {
        id: content
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(heading.height, 40)

            Column {
                id: heading
                anchors.left: parent.left
                anchors.right: actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "menuHeading"
                    width: parent.width
                    elide: Text.ElideRight
                    text: card.menu.heading
                    textFormat: Text.PlainText
                    font: Theme.display(17).font
                    color: Theme.ink
                }
                Text {
                    objectName: "menuSummary"
                    width: parent.width
                    elide: Text.ElideRight
                    text: card.menu.summary
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                MenuIconButton {
                    objectName: "menuToggle"
                    iconName: card.menu.toggleIcon
                    tip: card.menu.toggleTip
                    onClicked: card.menu.toggleOpen()
                }
                MenuIconButton {
                    objectName: "menuMore"
                    iconName: "more_vert"
                    tip: "Altro"
                    onClicked: card.editor.menuActions(card.menu)
                }
            }
        }

        // Made only while the card is open: a closed card holds no fields.
        Repeater {
            model: card.menu.open ? 1 : 0

            Column {
                width: content.width
                spacing: 12

                QvDivider {
                    width: parent.width
                }
                MenuField {
                    objectName: "menuTitleField"
                    width: parent.width
                    label: "Titolo"
                    initial: card.menu.title
                    onTextEdited: card.menu.setTitle(text)
                }
                Row {
                    width: parent.width
                    spacing: 8
                    QvPressable {
                        id: typeField
                        objectName: "menuTypeField"
                        width: card.menu.fixed ? parent.width - priceField.width - 8 : parent.width
                        height: Theme.inputHeight
                        ringRadius: Theme.inputRadius
                        onClicked: card.editor.chooseType(card.menu)
                        background: Rectangle {
                            radius: Theme.inputRadius
                            color: Theme.white
                            border.width: Theme.inputBorderWidth
                            border.color: Theme.inputBorder(false, false)
                        }
                        contentItem: Item {
                            Text {
                                x: 16
                                y: 8
                                text: "Tipo"
                                textFormat: Text.PlainText
                                font.family: Theme.inputLabel.font.family
                                font.pixelSize: 12
                                color: Theme.inputLabel.color
                            }
                            Text {
                                x: 16
                                y: 24
                                width: parent.width - 56
                                elide: Text.ElideRight
                                text: card.menu.typeLabel
                                textFormat: Text.PlainText
                                font: Theme.inputText.font
                                color: Theme.ink
                            }
                            QvIcon {
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                name: "arrow_drop_down"
                                color: Theme.muted
                            }
                        }
                    }
                    MenuField {
                        id: priceField
                        objectName: "menuPriceField"
                        visible: card.menu.fixed
                        width: 120
                        label: "€ menù"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        initial: card.menu.priceText
                        onTextEdited: card.menu.setPriceText(text)
                    }
                }
                MenuField {
                    objectName: "menuNoteField"
                    width: parent.width
                    label: "Nota (es. bevande escluse, solo a pranzo)"
                    initial: card.menu.noteText
                    onTextEdited: card.menu.setNote(text)
                }
                Repeater {
                    model: card.menu.sections

                    MenuSectionBlock {
                        id: sectionBlock
                        required property SectionDraft modelData
                        required property int index
                        objectName: "menuSection" + sectionBlock.index
                        width: card.width - 2 * card.padding
                        section: sectionBlock.modelData
                        onRemoveRequested: card.menu.removeSection(sectionBlock.index)
                    }
                }
                QvButton {
                    objectName: "menuAddSection"
                    kind: "outlined"
                    iconName: "add"
                    text: "Sezione"
                    onClicked: card.menu.addSection()
                }
            }
        }
    }
}
