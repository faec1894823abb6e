pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The editor's body, top to bottom: the number, the read-only notice, then the settings (dimmed
// and inert for a user who may not edit) and "Salva".
Item {
    id: root
    objectName: "configEditor"
    required property ConfigEditorState editor

    implicitHeight: content.implicitHeight + 48

    QvCentered {
        x: 16
        y: 16
        width: parent.width - 32
        maxWidth: 720

        Column {
            id: content
            width: parent.width

            NumberCard {
                width: parent.width
                editor: root.editor
            }
            Text {
                objectName: "voceConfigReadOnly"
                visible: !root.editor.canEdit
                width: parent.width
                topPadding: 12
                leftPadding: 4
                text: "Solo il titolare può modificare la configurazione."
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
                wrapMode: Text.Wrap
            }
            Column {
                id: settings
                objectName: "voceConfigSettings"
                width: parent.width
                opacity: root.editor.settingsOpacity
                enabled: root.editor.settingsEnabled

                QvEyebrow {
                    width: parent.width
                    text: "Chi risponde"
                }
                QvCard {
                    width: parent.width
                    padding: 8
                    ConfigChoiceList {
                        objectName: "voceConfigModes"
                        width: parent.width
                        choices: root.editor.modeChoices
                        onChosen: value => root.editor.setMode(value)
                    }
                }
                QvEyebrow {
                    width: parent.width
                    text: "Saluto iniziale"
                }
                QvTextArea {
                    id: greeting
                    objectName: "voceGreeting"
                    width: parent.width
                    minLines: 1
                    maxLines: 3
                    placeholderText: "Vuoto = generato dal nome dell'attività"
                    Component.onCompleted: greeting.text = root.editor.greetingText
                    onTextChanged: {
                        const kept = root.editor.editGreeting(greeting.text);
                        if (kept !== greeting.text)
                            greeting.text = kept;
                    }
                }
                Text {
                    objectName: "voceGreetingCounter"
                    width: parent.width
                    topPadding: 4
                    rightPadding: 8
                    bottomPadding: 12
                    horizontalAlignment: Text.AlignRight
                    text: root.editor.greetingCounter
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
                QvCard {
                    width: parent.width
                    padding: 16
                    Item {
                        width: parent.width
                        height: Math.max(notifyLines.implicitHeight, notifySwitch.implicitHeight)
                        Column {
                            id: notifyLines
                            anchors.left: parent.left
                            anchors.right: notifySwitch.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: "Avvisami a ogni chiamata"
                                textFormat: Text.PlainText
                                font: Theme.text(15, 600).font
                                color: Theme.ink
                                wrapMode: Text.Wrap
                            }
                            Text {
                                width: parent.width
                                text: "Una notifica per ogni chiamata in arrivo"
                                textFormat: Text.PlainText
                                font: Theme.bodySmall.font
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                        QvSwitch {
                            id: notifySwitch
                            objectName: "voceNotifyOwner"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            checked: root.editor.notifyOwner
                            onToggled: root.editor.setNotifyOwner(notifySwitch.checked)
                        }
                    }
                }
                ConfigRingSection {
                    objectName: "voceRingSection"
                    visible: root.editor.showRing
                    width: parent.width
                    editor: root.editor
                }
                ConfigDepartmentsSection {
                    objectName: "voceDepartmentsSection"
                    visible: root.editor.showIvr
                    width: parent.width
                    editor: root.editor
                }
                Item {
                    visible: root.editor.canEdit
                    width: parent.width
                    height: 24
                }
                QvButton {
                    objectName: "voceConfigSave"
                    visible: root.editor.canEdit
                    width: parent.width
                    text: "Salva"
                    busy: root.editor.saving
                    enabled: !root.editor.saving
                    onClicked: root.editor.save()
                }
            }
        }
    }
}
