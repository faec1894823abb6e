pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The sign-in screen: e-mail, then the e-mailed code, or e-mail and password. Everything it
// shows and does comes from its LoginPageState.
Rectangle {
    id: page
    required property LoginPageState pageState
    property bool animated: true

    color: Theme.cream
    PageLife {
        page: page
        pageState: page.pageState
    }

    // The step's first field has the focus when the page opens. A navigator showing the page
    // gives the focus to the page itself: it goes on to that field.
    function focusFirstField() {
        if (emailField.visible)
            emailField.forceActiveFocus();
        else if (codeField.visible)
            codeField.forceActiveFocus();
    }
    Component.onCompleted: page.focusFirstField()
    onActiveFocusChanged: {
        if (page.activeFocus)
            page.focusFirstField();
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(scroller.width - 56, 420)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 0

            Mascot {
                size: 116
                animated: page.animated
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Item { width: 1; height: 22 }
            Text {
                width: parent.width
                text: "Quorvel"
                font: Theme.display(22, Theme.brandNavy, 800).font
                color: Theme.brandNavy
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: 18 }
            Text {
                width: parent.width
                text: page.pageState.heading
                textFormat: Text.PlainText
                font: Theme.display(22, Theme.ink, 700).font
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "subtitle"
                width: parent.width
                text: page.pageState.subtitle
                textFormat: Text.PlainText
                font: Theme.bodyMedium.font
                color: Theme.muted
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 22 }

            Column {
                width: parent.width
                spacing: 12

                QvTextField {
                    id: emailField
                    objectName: "emailField"
                    width: parent.width
                    visible: page.pageState.showsEmailField
                    label: "La tua email"
                    text: page.pageState.emailText
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onTextEdited: page.pageState.emailText = emailField.text
                    onAccepted: page.pageState.emailEntered()
                }
                QvTextField {
                    id: passwordField
                    objectName: "passwordField"
                    width: parent.width
                    visible: page.pageState.showsPasswordField
                    label: "Password"
                    echoMode: TextInput.Password
                    text: page.pageState.passwordText
                    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    onTextEdited: page.pageState.passwordText = passwordField.text
                    onAccepted: page.pageState.passwordEntered()
                }
                QvTextField {
                    id: codeField
                    objectName: "codeField"
                    width: parent.width
                    height: 64
                    visible: page.pageState.showsCodeField
                    label: "Codice di 6 cifre"
                    text: page.pageState.codeText
                    maximumLength: 6
                    horizontalAlignment: TextInput.AlignHCenter
                    font: Theme.codeInputText.font
                    // The spacing trails every digit, the last one too: balance it on the left.
                    leftPadding: 16 + Theme.codeInputText.font.letterSpacing
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: page.pageState.codeEdited(codeField.text)
                    onVisibleChanged: if (codeField.visible) codeField.forceActiveFocus()
                    Component.onCompleted: if (codeField.visible) codeField.forceActiveFocus()
                    // A new code over the code step: the button pressed took the focus.
                    Connections {
                        target: page.pageState
                        function onCodeStepShown() { codeField.forceActiveFocus() }
                    }
                }
                Text {
                    objectName: "errorLine"
                    width: parent.width
                    visible: page.pageState.hasError
                    text: page.pageState.error
                    textFormat: Text.PlainText
                    font: Theme.text(14, 600).font
                    color: Theme.errorRed
                    wrapMode: Text.Wrap
                }
            }
            Item { width: 1; height: 20 }

            QvButton {
                objectName: "mainButton"
                width: parent.width
                text: page.pageState.mainLabel
                busy: page.pageState.busy
                enabled: page.pageState.actionsEnabled
                onClicked: page.pageState.mainAction()
            }
            Item { width: 1; height: 8 }
            Repeater {
                model: page.pageState.secondaryLabels

                QvButton {
                    id: secondary
                    required property string modelData
                    required property int index
                    objectName: "secondary" + secondary.index
                    kind: "text"
                    width: column.width
                    text: secondary.modelData
                    enabled: page.pageState.actionsEnabled
                    onClicked: page.pageState.secondaryAction(secondary.index)
                }
            }
        }
    }

    Item {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 44

        Text {
            anchors.centerIn: parent
            text: page.pageState.footerText
            textFormat: Text.PlainText
            color: page.pageState.footerColor
            font.family: Theme.textFamily
            font.pixelSize: 12
            font.weight: page.pageState.footerWeight
        }
        // Every tap counts, quick ones too (a mouse area would fold them into double clicks).
        TapHandler {
            onTapped: page.pageState.footerTapped()
        }
    }
}
