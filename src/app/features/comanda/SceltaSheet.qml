pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One line for a dish with options: its size, extras and removals, a note and the quantity;
// "Aggiungi" hands the line to the order entry.
Column {
    id: sheet
    objectName: "sceltaSheet"
    required property QvDialogRequest request
    required property SceltaSheetState sceltaState
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.85

    spacing: 0

    Text {
        id: titleText
        width: sheet.width
        text: sheet.sceltaState.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Text {
        id: descriptionText
        visible: sheet.sceltaState.description !== ""
        width: sheet.width
        topPadding: 4
        text: sheet.sceltaState.description
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }

    Flickable {
        id: scroll
        width: sheet.width
        height: Math.min(choices.implicitHeight,
                         Math.max(160, sheet.maxHeight - titleText.implicitHeight - descriptionText.implicitHeight - bottomRow.height - 40))
        contentWidth: width
        contentHeight: choices.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollIndicator.vertical: ScrollIndicator {
            active: scroll.interactive
        }

        Column {
            id: choices
            width: scroll.width
            bottomPadding: 12

            QvEyebrow {
                visible: sheet.sceltaState.sizes.length > 0
                width: choices.width
                text: "Formato"
            }
            Repeater {
                model: sheet.sceltaState.sizes
                RadioButton {
                    id: sizeOption
                    required property var modelData
                    required property int index
                    objectName: "size_" + sizeOption.index
                    width: choices.width
                    text: sizeOption.modelData.name
                    checked: sizeOption.modelData.selected
                    onToggled: sheet.sceltaState.chooseSize(sizeOption.modelData.id)
                    contentItem: Item {  // qmllint disable deferred-property-id
                        implicitWidth: 40
                        implicitHeight: sizeName.implicitHeight
                        Text {
                            id: sizeName
                            anchors.left: parent.left
                            anchors.leftMargin: sizeOption.indicator.width + sizeOption.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - anchors.leftMargin - sizePrice.implicitWidth - 8
                            text: sizeOption.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.bodyLarge.font
                            color: Theme.ink
                        }
                        Text {
                            id: sizePrice
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: sizeOption.modelData.price
                            textFormat: Text.PlainText
                            font: Theme.bodyMedium.font
                            color: Theme.muted
                        }
                    }
                }
            }

            QvEyebrow {
                visible: sheet.sceltaState.extras.length > 0
                width: choices.width
                text: "Aggiunte"
            }
            Repeater {
                model: sheet.sceltaState.extras
                CheckBox {
                    id: extraBox
                    required property var modelData
                    required property int index
                    objectName: "extra_" + extraBox.index
                    width: choices.width
                    text: extraBox.modelData.name
                    checked: extraBox.modelData.checked
                    onToggled: sheet.sceltaState.setExtra(extraBox.modelData.id, extraBox.checked)
                    contentItem: Item {  // qmllint disable deferred-property-id
                        implicitWidth: 40
                        implicitHeight: extraName.implicitHeight
                        Text {
                            id: extraName
                            anchors.left: parent.left
                            anchors.leftMargin: extraBox.indicator.width + extraBox.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - anchors.leftMargin - extraPrice.implicitWidth - 8
                            text: extraBox.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.bodyLarge.font
                            color: Theme.ink
                        }
                        Text {
                            id: extraPrice
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: extraBox.modelData.price
                            textFormat: Text.PlainText
                            font: Theme.bodyMedium.font
                            color: Theme.muted
                        }
                    }
                }
            }

            QvEyebrow {
                visible: sheet.sceltaState.removals.length > 0
                width: choices.width
                text: "Senza…"
            }
            Repeater {
                model: sheet.sceltaState.removals
                CheckBox {
                    id: removalBox
                    required property var modelData
                    required property int index
                    objectName: "removal_" + removalBox.index
                    width: choices.width
                    text: removalBox.modelData.label
                    checked: removalBox.modelData.checked
                    onToggled: sheet.sceltaState.setRemoved(removalBox.modelData.name, removalBox.checked)
                    contentItem: Text {
                        leftPadding: removalBox.indicator.width + removalBox.spacing
                        text: removalBox.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.bodyLarge.font
                        color: Theme.ink
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            Item { width: 1; height: 14 }
            QvTextField {
                id: noteField
                objectName: "lineNoteField"
                width: choices.width
                label: "Nota sulla voce"
                // The hint once the label has moved up, so the two never overlap.
                placeholderText: noteField.raised ? "es. ben cotta" : ""
                text: sheet.sceltaState.note
                onTextEdited: sheet.sceltaState.note = noteField.text
            }
        }
    }

    Item {
        id: bottomRow
        width: sheet.width
        height: Math.max(addButton.implicitHeight, 44) + 12
        Row {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: addButton.implicitHeight
            spacing: 4
            QvButton {
                objectName: "quantityMinus"
                anchors.verticalCenter: parent.verticalCenter
                kind: "outlined"
                iconName: "remove"
                text: ""
                Accessible.name: "Meno"
                enabled: sheet.sceltaState.canLower
                onClicked: sheet.sceltaState.lower()
            }
            Text {
                objectName: "quantity"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                horizontalAlignment: Text.AlignHCenter
                text: sheet.sceltaState.quantityText
                textFormat: Text.PlainText
                font: Theme.text(17, 800).font
                color: Theme.ink
            }
            QvButton {
                objectName: "quantityPlus"
                anchors.verticalCenter: parent.verticalCenter
                kind: "outlined"
                iconName: "add"
                text: ""
                Accessible.name: "Più"
                onClicked: sheet.sceltaState.raise()
            }
        }
        QvButton {
            id: addButton
            objectName: "addLine"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: sheet.sceltaState.addLabel
            onClicked: sheet.request.finish(true)
        }
    }
}
