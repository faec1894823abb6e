pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Nuova prenotazione": service, day, a free time (or one typed out of hours), the customer,
// then "Aggiungi prenotazione", which waits while the booking is sent.
Column {
    id: sheet
    objectName: "manualBookingSheet"
    required property QvDialogRequest request
    required property ManualBookingState sheetState
    // The state, which decides on a dismissal.
    property QtObject leaveGuard: null
    readonly property bool idle: !sheet.sheetState.busy

    spacing: 12
    bottomPadding: 24

    Text {
        width: sheet.width
        text: "Nuova prenotazione"
        font.family: Theme.titleLarge.font.family
        font.pixelSize: Theme.titleLarge.font.pixelSize
        font.weight: 800
        color: Theme.titleLarge.color
    }

    ComboBox {
        id: serviceBox
        objectName: "serviceChoice"
        width: sheet.width
        implicitHeight: Theme.inputHeight
        enabled: sheet.idle
        model: sheet.sheetState.services
        textRole: "label"
        valueRole: "id"
        currentIndex: sheet.sheetState.serviceIndex
        displayText: currentIndex < 0 ? "Servizio" : currentText
        font: Theme.inputText.font
        onActivated: index => sheet.sheetState.chooseServiceAt(index)
        background: Rectangle {
            radius: Theme.inputRadius
            color: Theme.white
            border.width: serviceBox.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
            border.color: Theme.inputBorder(serviceBox.activeFocus, false)
        }
        // The kit's icon instead of the style's picture of an arrow.
        indicator: QvIcon {
            x: serviceBox.width - width - 12
            y: (serviceBox.height - height) / 2
            name: "expand_more"
            size: 22
            color: Theme.muted
        }
    }

    QvButton {
        objectName: "dayButton"
        width: sheet.width
        kind: "outlined"
        iconName: "calendar_today"
        enabled: sheet.idle
        text: sheet.sheetState.dayText
        onClicked: sheet.sheetState.chooseDay()
    }

    // The time: the free slots, or a typed one out of hours.
    Item {
        objectName: "slotsLoading"
        visible: !sheet.sheetState.outOfHours && sheet.sheetState.slotsFace === "loading"
        width: sheet.width
        height: visible ? 32 : 0
        QvProgressRing {
            anchors.centerIn: parent
            size: 24
        }
    }
    Text {
        objectName: "noSlots"
        visible: !sheet.sheetState.outOfHours && sheet.sheetState.slotsFace === "empty"
        width: sheet.width
        text: "Nessuno slot libero in questo giorno"
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Flow {
        objectName: "slotChips"
        visible: !sheet.sheetState.outOfHours && sheet.sheetState.slotsFace === "chips"
        width: sheet.width
        spacing: 8
        Repeater {
            model: sheet.sheetState.slotChips
            QvChip {
                required property var modelData
                objectName: "slot_" + modelData.time
                enabled: sheet.idle
                text: modelData.time
                selected: modelData.selected
                onClicked: sheet.sheetState.chooseSlot(modelData.time)
            }
        }
    }
    QvTextField {
        objectName: "freeTime"
        visible: sheet.sheetState.outOfHours
        width: sheet.width
        label: "Orario (HH:MM)"
        placeholderText: "18:30"
        enabled: sheet.idle
        text: sheet.sheetState.freeTime
        onTextEdited: sheet.sheetState.freeTime = text
    }

    Item {
        width: sheet.width
        height: Math.max(switchTexts.implicitHeight, outOfHours.implicitHeight)
        Column {
            id: switchTexts
            anchors.left: parent.left
            anchors.right: outOfHours.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: "Fuori orario"
                font: Theme.bodyLarge.font
                color: Theme.ink
            }
            Text {
                width: parent.width
                text: "Ignora orari di apertura e preavviso"
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
        QvSwitch {
            id: outOfHours
            objectName: "outOfHours"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: sheet.idle
            checked: sheet.sheetState.outOfHours
            onToggled: sheet.sheetState.outOfHours = outOfHours.checked
        }
    }

    QvTextField {
        objectName: "customerName"
        width: sheet.width
        label: "Nome cliente"
        enabled: sheet.idle
        inputMethodHints: Qt.ImhNoPredictiveText
        text: sheet.sheetState.name
        onTextEdited: sheet.sheetState.name = text
    }
    QvTextField {
        objectName: "customerPhone"
        width: sheet.width
        label: "Telefono"
        enabled: sheet.idle
        inputMethodHints: Qt.ImhDialableCharactersOnly
        text: sheet.sheetState.phone
        onTextEdited: sheet.sheetState.phone = text
    }
    QvTextField {
        objectName: "customerEmail"
        width: sheet.width
        label: "Email (facoltativa, riceve la conferma)"
        enabled: sheet.idle
        inputMethodHints: Qt.ImhEmailCharactersOnly
        text: sheet.sheetState.email
        onTextEdited: sheet.sheetState.email = text
    }
    QvTextField {
        objectName: "customerNote"
        width: sheet.width
        label: "Nota (facoltativa)"
        enabled: sheet.idle
        text: sheet.sheetState.note
        onTextEdited: sheet.sheetState.note = text
    }

    Text {
        objectName: "formError"
        visible: sheet.sheetState.errorText !== ""
        width: sheet.width
        text: sheet.sheetState.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.text(14, 600).font
        color: Theme.errorRed
    }

    QvButton {
        objectName: "addBooking"
        width: sheet.width
        text: "Aggiungi prenotazione"
        busy: sheet.sheetState.busy
        enabled: sheet.idle
        onClicked: sheet.sheetState.submit()
    }
}
