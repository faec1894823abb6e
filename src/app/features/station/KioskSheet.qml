pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The workstation lock: the sections that stay visible and the PIN that unlocks the rest.
Column {
    id: root
    objectName: "kioskSheet"
    required property QvDialogRequest request
    required property KioskSheetState model

    spacing: 12

    Connections {
        target: root.model
        function onCloseRequested() {
            root.request.finish(true)
        }
    }

    Text {
        width: root.width
        text: "Postazione supervisionata"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Text {
        width: root.width
        text: "Sezioni visibili su questa postazione:"
        font: Theme.bodyMedium.font
        color: Theme.muted
        wrapMode: Text.Wrap
    }

    Column {
        width: root.width
        Repeater {
            model: root.model.tabs

            CheckBox {
                id: tabBox
                required property var modelData
                objectName: "kioskTab_" + tabBox.modelData.key
                width: root.width
                text: tabBox.modelData.label
                checked: tabBox.modelData.checked
                onToggled: root.model.toggle(tabBox.modelData.key)
                contentItem: Row {
                    leftPadding: tabBox.indicator.width + tabBox.spacing
                    spacing: 10
                    QvIcon {
                        name: tabBox.modelData.icon
                        color: Theme.brandNavy
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: tabBox.modelData.label
                        textFormat: Text.PlainText
                        font: Theme.bodyLarge.font
                        color: Theme.ink
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Row {
        width: root.width
        spacing: 12
        QvTextField {
            id: pinField
            objectName: "kioskPin"
            width: (parent.width - parent.spacing) / 2
            label: root.model.pinLabel
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 6
            text: root.model.pin
            onTextEdited: root.model.pin = pinField.text
        }
        QvTextField {
            id: repeatField
            objectName: "kioskRepeat"
            width: (parent.width - parent.spacing) / 2
            label: "Ripeti PIN"
            echoMode: TextInput.Password
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 6
            text: root.model.repeat
            onTextEdited: root.model.repeat = repeatField.text
        }
    }

    Text {
        objectName: "kioskError"
        width: root.width
        visible: root.model.error !== ""
        text: root.model.error
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.errorRed
        wrapMode: Text.Wrap
    }

    QvButton {
        objectName: "kioskSave"
        width: root.width
        text: "Attiva supervisione"
        onClicked: root.model.save()
    }
}
