pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A section of a menu in the editor: its title, its dishes, and the button that adds one.
Column {
    id: block
    required property SectionDraft section
    signal removeRequested()

    spacing: 8

    Row {
        width: block.width
        spacing: 4
        MenuField {
            objectName: "sectionTitleField"
            width: parent.width - removeSection.width - 4
            label: "Sezione (es. Antipasti)"
            initial: block.section.title
            onTextEdited: block.section.setTitle(text)
        }
        MenuIconButton {
            id: removeSection
            objectName: "sectionRemove"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "delete"
            tip: "Rimuovi sezione"
            onClicked: block.removeRequested()
        }
    }
    Repeater {
        model: block.section.items

        Column {
            id: dish
            required property MenuItemDraft modelData
            required property int index
            objectName: "dishRow" + dish.index
            width: block.width
            leftPadding: 12
            spacing: 6

            Row {
                id: dishLine
                width: dish.width - dish.leftPadding
                spacing: 6
                MenuField {
                    objectName: "dishNameField"
                    width: dishLine.width - dishPrice.width - removeDish.width - 12
                    label: "Piatto"
                    initial: dish.modelData.name
                    onTextEdited: dish.modelData.setName(text)
                }
                MenuField {
                    id: dishPrice
                    objectName: "dishPriceField"
                    width: Math.min(96, dishLine.width / 4)
                    label: "€"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    initial: dish.modelData.priceText
                    onTextEdited: dish.modelData.setPriceText(text)
                }
                MenuIconButton {
                    id: removeDish
                    objectName: "dishRemove"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    tip: "Rimuovi piatto"
                    onClicked: block.section.removeItem(dish.index)
                }
            }
            MenuField {
                objectName: "dishDescriptionField"
                width: dishLine.width - removeDish.width - 6
                label: "Descrizione (facoltativa)"
                initial: dish.modelData.descriptionText
                onTextEdited: dish.modelData.setDescription(text)
            }
            Flow {
                width: dishLine.width
                spacing: 6
                Repeater {
                    model: dish.modelData.chips

                    QvChip {
                        id: chip
                        required property var modelData
                        objectName: "dishTag_" + chip.modelData.tag
                        kind: "filter"
                        text: chip.modelData.label
                        selected: chip.modelData.selected
                        onClicked: dish.modelData.setTag(chip.modelData.tag, !chip.modelData.selected)
                    }
                }
            }
        }
    }
    QvButton {
        objectName: "sectionAddDish"
        kind: "text"
        iconName: "add"
        text: "Piatto"
        onClicked: block.section.addItem()
    }
}
