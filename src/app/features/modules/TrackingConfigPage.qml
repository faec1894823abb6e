pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The tracking id of one module: the guide to find it, the field, the save.
Rectangle {
    id: root
    objectName: "trackingConfigPage"
    required property TrackingConfigPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    Connections {
        target: root.pageState
        function onCloseRequested() {
            if (root.StackView.view)
                root.StackView.view.pop();
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: root.pageState.title
        back: true
    }

    Item {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        BusyIndicator {
            objectName: "trackingLoading"
            anchors.centerIn: parent
            visible: root.pageState.loading
            running: visible
        }

        Column {
            objectName: "trackingReadFailed"
            visible: !root.pageState.loading && root.pageState.readFailure !== ""
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            Text {
                width: parent.width
                text: root.pageState.readFailure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.bodyMedium.font
                color: Theme.ink
            }
            QvButton {
                objectName: "trackingRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Riprova"
                onClicked: root.pageState.reload()
            }
        }

        Flickable {
            objectName: "trackingForm"
            visible: !root.pageState.loading && root.pageState.readFailure === ""
            anchors.fill: parent
            contentHeight: form.height + 32
            clip: true

            QvCentered {
                x: 16
                y: 0
                width: parent.width - 32
                maxWidth: 640
                Column {
                    id: form
                    width: parent.width
                    spacing: 8

                    QvEyebrow {
                        text: "Dove trovo il codice?"
                    }
                    QvCard {
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 14
                            Repeater {
                                model: root.pageState.steps
                                delegate: Row {
                                    id: step
                                    required property string modelData
                                    required property int index
                                    width: parent.width
                                    spacing: 12
                                    Rectangle {
                                        width: 24
                                        height: 24
                                        radius: 12
                                        color: Theme.brandNavy
                                        Text {
                                            anchors.centerIn: parent
                                            text: step.index + 1
                                            textFormat: Text.PlainText
                                            font: Theme.labelMedium.font
                                            color: Theme.white
                                        }
                                    }
                                    Text {
                                        width: step.width - 36
                                        text: step.modelData
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.bodyMedium.font
                                        color: Theme.ink
                                    }
                                }
                            }
                            QvButton {
                                objectName: "trackingConsole"
                                kind: "outlined"
                                iconName: "open_in_new"
                                text: root.pageState.linkCaption
                                onClicked: root.pageState.openConsole()
                            }
                        }
                    }
                    QvEyebrow {
                        text: "Il codice"
                    }
                    QvTextField {
                        objectName: "trackingField"
                        width: parent.width
                        label: root.pageState.fieldLabel
                        placeholderText: root.pageState.hint
                        error: root.pageState.errorText !== ""
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        text: root.pageState.value
                        onTextEdited: root.pageState.value = text
                    }
                    Text {
                        width: parent.width
                        text: "Il sito chiederà il consenso ai visitatori e attiverà lo strumento solo per chi accetta, come richiede il Garante. Lascia vuoto per rimuoverlo."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodySmall.font
                        color: Theme.muted
                    }
                    Text {
                        objectName: "trackingError"
                        width: parent.width
                        visible: root.pageState.errorText !== ""
                        text: root.pageState.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodySmall.font
                        color: Theme.errorRed
                    }
                    QvButton {
                        objectName: "trackingSave"
                        width: parent.width
                        text: "Salva e aggiorna il sito"
                        busy: root.pageState.saving
                        enabled: root.pageState.canSave
                        onClicked: root.pageState.save()
                    }
                }
            }
        }
    }
}
