pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One request: when it came, the message, "Chiama" and "Scrivi" where it gives a number or an
// address, the status chips and the internal note.
Rectangle {
    id: page
    objectName: "contactDetailPage"
    required property ContactDetailPageState pageState
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
    }

    Flickable {
        id: scroller
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: column.height + 40 + page.bottomInset
        clip: true

        Column {
            id: column
            y: 20
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(scroller.width - 32, 760)
            spacing: 16

            Text {
                objectName: "sentAt"
                width: parent.width
                text: page.pageState.when
                textFormat: Text.PlainText
                font: Theme.text(13.5, 500).font
                color: Theme.muted
            }

            QvCard {
                width: parent.width
                height: message.implicitHeight + 2 * padding
                padding: 18

                Text {
                    id: message
                    objectName: "message"
                    width: parent.width
                    text: page.pageState.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.text(17).font
                    color: Theme.ink
                    lineHeight: 1.5
                }
            }

            Row {
                id: links
                readonly property int count: (page.pageState.canCall ? 1 : 0) + (page.pageState.canWrite ? 1 : 0)
                visible: links.count > 0
                width: parent.width
                spacing: 10

                QvButton {
                    objectName: "callButton"
                    visible: page.pageState.canCall
                    width: (links.width - links.spacing * (links.count - 1)) / Math.max(1, links.count)
                    text: "Chiama"
                    iconName: "call"
                    onClicked: page.pageState.call()
                }
                QvButton {
                    objectName: "writeButton"
                    visible: page.pageState.canWrite
                    width: (links.width - links.spacing * (links.count - 1)) / Math.max(1, links.count)
                    height: Theme.filledButtonHeight
                    kind: "outlined"
                    text: "Scrivi"
                    iconName: "mail_outline"
                    onClicked: page.pageState.write()
                }
            }

            Text {
                text: "Stato"
                font: Theme.titleMedium.font
                color: Theme.ink
            }
            Flow {
                width: parent.width
                spacing: 8

                Repeater {
                    model: page.pageState.chips

                    QvChip {
                        required property var modelData
                        objectName: "status_" + modelData.key
                        text: modelData.label
                        selected: modelData.selected
                        onClicked: page.pageState.setStatus(modelData.key)
                    }
                }
            }

            Text {
                text: "Appunti"
                font: Theme.titleMedium.font
                color: Theme.ink
            }
            QvTextArea {
                id: noteField
                objectName: "noteField"
                width: parent.width
                height: implicitHeight
                minLines: 2
                maxLines: 4
                placeholderText: "Note interne: non le vede il cliente"
                text: page.pageState.note
                onTextChanged: page.pageState.note = noteField.text
            }
            QvButton {
                objectName: "saveNote"
                width: parent.width
                text: "Salva appunti"
                busy: page.pageState.saving
                enabled: !page.pageState.saving
                onClicked: page.pageState.saveNote()
            }
        }
    }
}
