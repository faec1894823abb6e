pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One WhatsApp conversation: its messages top to bottom, then the reply box and the send
// button. Enter adds a line; only the button sends.
Rectangle {
    id: page
    objectName: "waChatPage"
    required property WaChatPageState pageState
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

    QvAsyncView {
        anchors.top: header.bottom
        anchors.bottom: replyBar.top
        width: parent.width
        loading: page.pageState.loading
        hasValue: page.pageState.view === "messages"
        errorText: page.pageState.loadError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: page.pageState.load()

        ListView {
            id: list
            objectName: "messageList"
            anchors.fill: parent
            topMargin: 12
            bottomMargin: 12
            spacing: 8
            clip: true
            model: page.pageState.messages

            delegate: Item {
                id: row
                required property var modelData
                width: ListView.view.width
                height: bubble.height

                Bubble {
                    id: bubble
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(row.width - 32, 760)
                    body: row.modelData.body
                    outgoing: row.modelData.outgoing
                    time: row.modelData.time
                }
            }
        }
    }

    Rectangle {
        id: replyBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: reply.height + 20 + page.bottomInset
        color: Theme.white

        QvDivider {
            width: parent.width
        }

        Item {
            id: reply
            y: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 760)
            height: Math.max(box.implicitHeight, send.implicitHeight)

            QvTextArea {
                id: box
                objectName: "replyBox"
                anchors.bottom: parent.bottom
                width: parent.width - send.width - 10
                height: implicitHeight
                minLines: 1
                maxLines: 4
                placeholderText: "Scrivi una risposta…"
                text: page.pageState.reply
                onTextChanged: page.pageState.reply = box.text
            }
            QvButton {
                id: send
                objectName: "sendButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                compact: true
                iconName: "send"
                busy: page.pageState.sending
                enabled: !page.pageState.sending
                Accessible.name: "Invia"
                onClicked: page.pageState.send()
            }
        }
    }

    // One message: on the right and light green when the business sent it, on the left and
    // white otherwise; the body, then its time.
    component Bubble: Item {
        id: message
        property string body
        property bool outgoing
        property string time

        height: messageBox.height

        Rectangle {
            id: messageBox
            x: message.outgoing ? message.width - messageBox.width : 0
            width: Math.min(message.width * 0.78, Math.max(bodyText.implicitWidth, timeText.implicitWidth) + 24)
            height: column.implicitHeight + 16
            radius: Theme.bubbleRadius
            color: message.outgoing ? Theme.bubbleOutFill : Theme.bubbleInFill
            border.width: 1
            border.color: Theme.line

            Column {
                id: column
                x: 12
                y: 8
                width: messageBox.width - 24
                spacing: 4

                Text {
                    id: bodyText
                    objectName: "messageBody"
                    width: parent.width
                    text: message.body
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium.font
                    color: Theme.ink
                    lineHeight: 1.25
                }
                Text {
                    id: timeText
                    anchors.right: parent.right
                    text: message.time
                    textFormat: Text.PlainText
                    font: Theme.text(11).font
                    color: Theme.muted
                }
            }
        }
    }
}
