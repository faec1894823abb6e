pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One department of the switchboard. Its fields take their text once: afterwards they own it and
// hand each edit to the state, so nothing rewrites what is being typed.
QvCard {
    id: card
    required property ConfigEditorState editor
    required property string departmentId
    required property string label
    required property int ringKindIndex
    required property string ringDepartment
    required property bool byDepartment
    required property bool byMembers
    required property bool noMembers
    required property var members
    required property string timeoutLabel
    required property string sliderLabel
    required property int noAnswerTimeoutSec
    required property var noAnswerChoices

    Column {
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: nameField.implicitHeight
            QvTextField {
                id: nameField
                objectName: "departmentName"
                anchors.left: parent.left
                anchors.right: removeButton.left
                anchors.rightMargin: 8
                label: "Nome del reparto"
                placeholderText: nameField.raised ? "Es. Cucina, Reception" : ""
                Component.onCompleted: {
                    nameField.text = card.label;
                    nameField.cursorPosition = 0;
                }
                onTextEdited: {
                    const kept = card.editor.editDepartmentLabel(card.departmentId, nameField.text);
                    if (kept !== nameField.text)
                        nameField.text = kept;
                }
            }
            MailIconButton {
                id: removeButton
                objectName: "departmentRemove"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                light: true
                tint: Theme.errorRed
                iconName: "delete"
                tip: "Rimuovi reparto"
                onClicked: card.editor.removeDepartment(card.departmentId)
            }
        }
        Text {
            width: parent.width
            text: "Chi squilla"
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        QvSegmented {
            objectName: "departmentRingKind"
            width: parent.width
            options: card.editor.ringKindOptions
            currentIndex: card.ringKindIndex
            onActivated: index => card.editor.chooseRingKind(card.departmentId, index)
        }
        QvTextField {
            id: staffField
            objectName: "departmentStaff"
            visible: card.byDepartment
            width: parent.width
            label: "Reparto dei collaboratori"
            placeholderText: staffField.raised ? "Vuoto = come il nome del reparto" : ""
            Component.onCompleted: {
                staffField.text = card.ringDepartment;
                staffField.cursorPosition = 0;
            }
            onTextEdited: {
                const kept = card.editor.editRingDepartment(card.departmentId, staffField.text);
                if (kept !== staffField.text)
                    staffField.text = kept;
            }
        }
        Text {
            objectName: "departmentNoMembers"
            visible: card.noMembers
            width: parent.width
            text: "Nessun collaboratore sul sito."
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Flow {
            objectName: "departmentMembers"
            visible: card.byMembers && !card.noMembers
            width: parent.width
            spacing: 8
            Repeater {
                model: card.members

                QvChip {
                    id: chip
                    required property var modelData
                    objectName: "member_" + chip.modelData.userId
                    text: chip.modelData.name
                    selected: chip.modelData.selected
                    onClicked: card.editor.setRingMember(card.departmentId, chip.modelData.userId, !chip.modelData.selected)
                }
            }
        }
        Text {
            objectName: "departmentTimeout"
            width: parent.width
            topPadding: 4
            text: card.timeoutLabel
            textFormat: Text.PlainText
            font: Theme.text(15, 600).font
            color: Theme.ink
            wrapMode: Text.Wrap
        }
        ConfigSlider {
            width: parent.width
            from: card.editor.timeoutFrom
            to: card.editor.timeoutTo
            stepSize: card.editor.timeoutStep
            value: card.noAnswerTimeoutSec
            valueLabel: card.sliderLabel
            onMoved: position => card.editor.moveNoAnswerTimeout(card.departmentId, position)
        }
        ConfigChoiceList {
            x: -8
            width: parent.width + 16
            choices: card.noAnswerChoices
            onChosen: value => card.editor.setNoAnswerAction(card.departmentId, value)
        }
    }
}
