pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Reparti del centralino": one card per department, keyed by its id, and the add button
// while there is room for one more.
Column {
    id: root
    required property ConfigEditorState editor

    QvEyebrow {
        width: parent.width
        text: "Reparti del centralino"
    }
    QvCard {
        objectName: "voceNoDepartments"
        visible: root.editor.showNoDepartments
        width: parent.width
        Text {
            width: parent.width
            text: "Nessun reparto: aggiungine uno per far scegliere il chiamante."
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }
    Item {
        visible: root.editor.showNoDepartments
        width: parent.width
        height: 10
    }
    Repeater {
        model: root.editor.departments

        Item {
            id: slot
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

            width: root.width
            height: card.implicitHeight + 10

            DepartmentCard {
                id: card
                objectName: "departmentCard_" + slot.departmentId
                width: parent.width
                editor: root.editor
                departmentId: slot.departmentId
                label: slot.label
                ringKindIndex: slot.ringKindIndex
                ringDepartment: slot.ringDepartment
                byDepartment: slot.byDepartment
                byMembers: slot.byMembers
                noMembers: slot.noMembers
                members: slot.members
                timeoutLabel: slot.timeoutLabel
                sliderLabel: slot.sliderLabel
                noAnswerTimeoutSec: slot.noAnswerTimeoutSec
                noAnswerChoices: slot.noAnswerChoices
            }
        }
    }
    QvButton {
        objectName: "voceAddDepartment"
        visible: root.editor.canAddDepartment
        kind: "outlined"
        iconName: "add"
        text: "Aggiungi reparto"
        onClicked: root.editor.addDepartment()
    }
}
