pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// An operator: name, whether active, the services they do (none chosen: all of them) and,
// when switched on, their own weekly hours. The fields and the buttons wait while it is sent.
Column {
    id: sheet
    objectName: "staffSheet"
    required property QvDialogRequest request
    required property StaffSheetState sheetState
    // The state, which decides on a dismissal.
    property QtObject leaveGuard: null
    readonly property bool idle: !sheet.sheetState.busy

    spacing: 12
    topPadding: 4
    bottomPadding: 24

    Text {
        width: sheet.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.sheetState.title
        textFormat: Text.PlainText
        font: Theme.display(20).font
        color: Theme.ink
    }
    QvTextField {
        objectName: "memberName"
        width: sheet.width
        label: "Nome"
        enabled: sheet.idle
        text: sheet.sheetState.name
        onTextEdited: sheet.sheetState.name = text
    }
    ManageSwitchRow {
        objectName: "memberActive"
        visible: !sheet.sheetState.isNew
        width: sheet.width
        title: "Attivo"
        enabled: sheet.idle
        checked: sheet.sheetState.active
        onToggled: on => sheet.sheetState.active = on
    }
    Column {
        width: sheet.width
        spacing: 2
        Text {
            text: "Servizi che sa fare"
            font: Theme.text(15, 700).font
            color: Theme.ink
        }
        Text {
            text: "Nessuno selezionato = tutti i servizi"
            font: Theme.text(12).font
            color: Theme.muted
        }
    }
    Flow {
        objectName: "serviceChips"
        width: sheet.width
        spacing: 8
        Repeater {
            model: sheet.sheetState.serviceChips
            QvChip {
                required property var modelData
                objectName: "chip_" + modelData.id
                kind: "filter"
                enabled: sheet.idle
                text: modelData.name
                selected: modelData.selected
                onClicked: sheet.sheetState.toggleService(modelData.id)
            }
        }
    }
    ManageSwitchRow {
        objectName: "ownHours"
        width: sheet.width
        title: "Orari personalizzati"
        subtitle: "Spento = usa gli orari del sito"
        enabled: sheet.idle
        checked: sheet.sheetState.ownHours
        onToggled: on => sheet.sheetState.ownHours = on
    }
    WeeklyEditor {
        objectName: "memberHours"
        visible: sheet.sheetState.ownHours
        width: sheet.width
        enabled: sheet.idle
        editor: sheet.sheetState.weeklyEditor
    }
    Item {
        width: sheet.width
        height: saveButton.height
        QvButton {
            objectName: "deleteMember"
            visible: !sheet.sheetState.isNew
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            destructive: true
            iconName: "delete_outline"
            text: "Elimina"
            enabled: sheet.idle
            onClicked: sheet.sheetState.remove()
        }
        QvButton {
            id: saveButton
            objectName: "saveMember"
            anchors.right: parent.right
            width: sheet.sheetState.isNew ? parent.width : Math.min(parent.width / 2, 220)
            text: sheet.sheetState.saveLabel
            busy: sheet.sheetState.busy
            enabled: sheet.idle
            onClicked: sheet.sheetState.save()
        }
    }
}
