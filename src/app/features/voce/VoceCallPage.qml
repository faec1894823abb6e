pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// One call of the site's line: its status band, the transcript turn by turn, and "Rispondo io"
// while it is live.
Rectangle {
    id: page
    objectName: "voceCallPage"
    required property VoceCallPageState pageState
    readonly property string siteId: page.pageState.siteId
    readonly property string callId: page.pageState.callId
    readonly property var caller: page.pageState.caller

    color: Theme.cream

    // The status chip, the mode and when, on a light band with a thin bottom line.
    component CallHeader: Rectangle {
        id: band
        required property VoceCallPageState call
        implicitHeight: bandRow.implicitHeight + 20
        color: Theme.pale
        Flow {
            id: bandRow
            x: 16
            y: 10
            width: band.width - 32
            spacing: 12
            QvStatusChip {
                objectName: "voceCallStatus"
                label: band.call.status
                tone: band.call.statusColor
            }
            Text {
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: band.call.modeLabel
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            Text {
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: band.call.when
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
        QvDivider {
            anchors.bottom: parent.bottom
            width: parent.width
        }
    }

    // One turn: the assistant's (and the owner's) at the right, the caller's at the left.
    component TurnBubble: Item {
        id: turnRow
        required property var modelData
        height: bubble.height
        Rectangle {
            id: bubble
            readonly property real maxWidth: turnRow.width * 0.78
            x: turnRow.modelData.mine ? turnRow.width - width - 16 : 16
            width: Math.min(maxWidth, Math.max(bodyText.implicitWidth, speakerText.implicitWidth, timeText.implicitWidth) + 24)
            height: bubbleColumn.implicitHeight + 16
            radius: 12
            color: turnRow.modelData.mine ? Theme.pale : Theme.white
            border.color: Theme.line
            Column {
                id: bubbleColumn
                x: 12
                y: 8
                width: bubble.width - 24
                spacing: 3
                Text {
                    id: speakerText
                    text: turnRow.modelData.speaker
                    textFormat: Text.PlainText
                    font: Theme.text(12, 700).font
                    color: turnRow.modelData.speakerColor
                }
                Text {
                    id: bodyText
                    width: Math.min(implicitWidth, bubble.maxWidth - 24)
                    wrapMode: Text.Wrap
                    text: turnRow.modelData.body
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium.font
                    color: Theme.ink
                }
                Text {
                    id: timeText
                    text: turnRow.modelData.time
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
        }
    }

    // A first load that failed, and "Riprova".
    component ErrorRetry: Column {
        id: retry
        required property string message
        signal retried()
        spacing: 14
        Text {
            width: retry.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: retry.message
            textFormat: Text.PlainText
            font: Theme.bodyLarge.font
            color: Theme.ink
        }
        QvButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Riprova"
            onClicked: retry.retried()
        }
    }

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
    }

    QvProgressRing {
        anchors.centerIn: parent
        visible: page.pageState.view === "progress"
    }

    ErrorRetry {
        objectName: "voceCallError"
        visible: page.pageState.view === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        message: page.pageState.loadError
        onRetried: page.pageState.load()
    }

    Item {
        visible: page.pageState.view === "detail"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        CallHeader {
            id: band
            width: parent.width
            call: page.pageState
        }

        ListView {
            id: transcript
            objectName: "voceTranscript"
            anchors.top: band.bottom
            anchors.bottom: answer.visible ? answer.top : parent.bottom
            anchors.bottomMargin: 8
            width: parent.width
            clip: true
            topMargin: 12
            bottomMargin: 12
            spacing: 10
            model: page.pageState.turns
            delegate: TurnBubble {
                width: ListView.view.width
            }
        }
        Text {
            visible: page.pageState.turns.length === 0
            anchors.centerIn: transcript
            text: "Nessun turno registrato"
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.muted
        }

        QvButton {
            id: answer
            objectName: "voceTakeOver"
            visible: page.pageState.live
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 560)
            text: "Rispondo io"
            iconName: "call"
            accent: Theme.statusGreen
            busy: page.pageState.joining
            enabled: !page.pageState.joining
            onClicked: page.pageState.joinCall()
        }
    }
}
