pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The composer: To with its suggestions, the subject, the AI panel (not for a forward), the
// text, the error line and the sending mailbox.
Rectangle {
    id: page
    objectName: "mailComposePage"
    required property MailComposePageState pageState

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
        back: true
        trailing: QvPressable {
            id: sendButton
            objectName: "mailSend"
            enabled: !page.pageState.sending
            implicitWidth: sendText.implicitWidth + 28
            implicitHeight: 40
            ringRadius: 20
            ringOnDark: true
            onClicked: page.pageState.send()
            background: Rectangle {
                radius: 20
                color: Theme.tint(Theme.white, sendButton.down ? 0.2 : sendButton.hovered ? 0.12 : 0)
            }
            contentItem: Item {}

            Text {
                id: sendText
                anchors.centerIn: parent
                text: page.pageState.sendLabel
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Theme.text(15, 800).font
                color: Theme.white
                opacity: sendButton.enabled ? 1 : 0.6
            }
        }
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: form.implicitHeight + 48
        clip: true

        Column {
            id: form
            x: (scroller.width - width) / 2
            y: 20
            width: Math.min(scroller.width - 40, 760)
            spacing: 12

            QvTextField {
                id: toField
                objectName: "mailTo"
                width: parent.width
                label: "A"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: page.pageState.to
                onTextEdited: page.pageState.to = toField.text
                Connections {
                    target: page.pageState
                    function onToChanged() {
                        toField.cursorPosition = toField.text.length;
                    }
                }
            }
            Rectangle {
                objectName: "mailSuggestions"
                visible: page.pageState.suggestions.length > 0
                width: parent.width
                height: suggestionColumn.implicitHeight + 8
                radius: 12
                color: Theme.white
                border.width: 1
                border.color: Theme.line

                Column {
                    id: suggestionColumn
                    y: 4
                    width: parent.width
                    Repeater {
                        model: page.pageState.suggestions
                        QvPressable {
                            id: suggestion
                            required property var modelData
                            required property int index
                            objectName: "suggestion" + index
                            width: suggestionColumn.width
                            implicitHeight: suggestionText.implicitHeight + 14
                            onClicked: page.pageState.pickSuggestion(suggestion.index)
                            background: Rectangle {
                                color: Theme.tint(Theme.brandNavy, suggestion.down ? 0.1 : suggestion.hovered ? 0.05 : 0)
                            }
                            contentItem: Item {}

                            Column {
                                id: suggestionText
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 28 - crm.width
                                Text {
                                    width: parent.width
                                    text: suggestion.modelData.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.text(14, 600).font
                                    color: Theme.ink
                                }
                                Text {
                                    width: parent.width
                                    visible: suggestion.modelData.detail !== ""
                                    text: suggestion.modelData.detail
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: Theme.bodySmall.font
                                    color: Theme.muted
                                }
                            }
                            Text {
                                id: crm
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                visible: suggestion.modelData.crm
                                text: "in rubrica"
                                textFormat: Text.PlainText
                                font: Theme.text(12, 800).font
                                color: Theme.brandNavy
                            }
                        }
                    }
                }
            }
            QvTextField {
                objectName: "mailSubject"
                width: parent.width
                label: "Oggetto"
                enabled: !page.pageState.isForward
                opacity: enabled ? 1 : 0.6
                text: page.pageState.subject
                onTextEdited: page.pageState.subject = text
            }
            Text {
                objectName: "mailForwardNote"
                visible: page.pageState.isForward
                width: parent.width
                text: page.pageState.forwardNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            Rectangle {
                objectName: "mailAiPanel"
                visible: !page.pageState.isForward
                width: parent.width
                height: aiColumn.implicitHeight + 24
                radius: 14
                color: Theme.pale

                Column {
                    id: aiColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    TextField {
                        id: instructionField
                        objectName: "mailInstruction"
                        width: parent.width
                        placeholderText: page.pageState.instructionHint
                        placeholderTextColor: Theme.muted
                        font: Theme.inputText.font
                        color: Theme.ink
                        background: null
                        text: page.pageState.instruction
                        onTextEdited: page.pageState.instruction = instructionField.text
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        QvButton {
                            objectName: "mailDraft"
                            compact: true
                            iconName: "auto_awesome"
                            text: page.pageState.aiLabel
                            enabled: !page.pageState.aiBusy
                            onClicked: page.pageState.draft()
                        }
                        QvButton {
                            objectName: "mailImprove"
                            compact: true
                            kind: "text"
                            text: "Migliora"
                            enabled: page.pageState.canRework
                            onClicked: page.pageState.runAi("improve")
                        }
                        ComboBox {
                            id: langBox
                            objectName: "mailLang"
                            model: page.pageState.languages
                            textRole: "label"
                            valueRole: "value"
                            currentIndex: page.pageState.langIndex
                            font: Theme.bodyMedium.font
                            background: Rectangle {
                                implicitWidth: 140
                                implicitHeight: 40
                                radius: Theme.inputRadius
                                color: Theme.white
                                border.width: Theme.inputBorderWidth
                                border.color: Theme.line
                            }
                            // The kit's icon instead of the style's picture of an arrow.
                            indicator: QvIcon {
                                x: langBox.width - width - 10
                                y: (langBox.height - height) / 2
                                name: "expand_more"
                                size: 20
                                color: Theme.muted
                            }
                            onActivated: index => page.pageState.lang = page.pageState.languages[index].value
                        }
                        QvButton {
                            objectName: "mailTranslate"
                            compact: true
                            kind: "text"
                            text: "Traduci"
                            enabled: page.pageState.canRework
                            onClicked: page.pageState.runAi("translate")
                        }
                    }
                }
            }
            QvTextArea {
                id: bodyField
                objectName: "mailBody"
                width: parent.width
                minLines: 8
                maxLines: 20
                placeholderText: "Scrivi qui il messaggio…"
                text: page.pageState.body
                onTextChanged: page.pageState.body = bodyField.text
            }
            Text {
                objectName: "mailComposeError"
                visible: page.pageState.composeError !== ""
                width: parent.width
                text: page.pageState.composeError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium.font
                color: Theme.errorRed
            }
            Text {
                width: parent.width
                text: page.pageState.footer
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
    }
}
