pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The workstation PIN dialog: a keypad, or the account password when the PIN is forgotten.
Column {
    id: root
    objectName: "pinDialog"
    required property QvDialogRequest request
    required property PinDialogState model

    spacing: 16

    Text {
        width: root.width
        text: root.model.title
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
        wrapMode: Text.Wrap
    }

    // Keypad mode.
    Column {
        visible: root.model.mode === PinDialogState.Keypad
        width: 300
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Text {
            objectName: "pinDots"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.model.dots
            textFormat: Text.PlainText
            font: Theme.display(26, Theme.ink).font
            color: Theme.ink
        }
        Grid {
            columns: 3
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "back"]

                Item {
                    id: cell
                    required property string modelData
                    width: 92
                    height: 52

                    QvButton {
                        anchors.fill: parent
                        visible: cell.modelData !== "" && cell.modelData !== "back"
                        objectName: "pinKey" + cell.modelData
                        kind: "outlined"
                        text: cell.modelData
                        font: Theme.display(22, Theme.ink).font
                        onClicked: root.model.pressDigit(parseInt(cell.modelData))
                    }
                    QvButton {
                        anchors.fill: parent
                        visible: cell.modelData === "back"
                        objectName: "pinBackspace"
                        kind: "text"
                        iconName: "backspace"
                        enabled: root.model.backspaceEnabled
                        Accessible.name: "Cancella"
                        onClicked: root.model.backspace()
                    }
                }
            }
        }
    }

    // Password mode.
    Column {
        visible: root.model.mode === PinDialogState.Password
        width: root.width
        spacing: 12

        Text {
            width: parent.width
            text: "Inserisci la password dell'account per sbloccare la postazione (serve la connessione)."
            font: Theme.bodyMedium.font
            color: Theme.muted
            lineHeight: 1.4
            wrapMode: Text.Wrap
        }
        QvTextField {
            id: password
            objectName: "pinPassword"
            width: parent.width
            label: "Password"
            echoMode: TextInput.Password
            text: root.model.passwordText
            onTextEdited: root.model.passwordText = password.text
            onAccepted: root.model.submitPassword()
            onVisibleChanged: if (password.visible) password.forceActiveFocus()
        }
    }

    Text {
        objectName: "pinError"
        width: root.width
        visible: root.model.error !== ""
        text: root.model.error
        textFormat: Text.PlainText
        horizontalAlignment: root.model.mode === PinDialogState.Keypad ? Text.AlignHCenter : Text.AlignLeft
        font: Theme.bodyMedium.font
        color: Theme.errorRed
        wrapMode: Text.Wrap
    }

    Row {
        anchors.right: parent.right
        spacing: 8

        QvButton {
            objectName: "pinCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.model.cancel()
        }
        QvButton {
            objectName: "pinForgot"
            visible: root.model.mode === PinDialogState.Keypad
            kind: "text"
            text: "Ho dimenticato il PIN"
            onClicked: root.model.forgotPin()
        }
        QvButton {
            objectName: "pinUnlock"
            visible: root.model.mode === PinDialogState.Password
            kind: "text"
            text: root.model.unlockLabel
            enabled: root.model.unlockEnabled
            onClicked: root.model.submitPassword()
        }
    }
}
