pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One call: its status band, the transcript, and "Rispondo io" while it is live.
Rectangle {
    id: page
    objectName: "voceCallDetailPage"
    required property VoceCallPageState pageState
    property bool animated: true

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

    QvProgressRing {
        anchors.centerIn: parent
        visible: page.pageState.view === "progress"
    }

    Column {
        objectName: "voceCallError"
        visible: page.pageState.view === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 14
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.pageState.loadError
            textFormat: Text.PlainText
            font: Theme.bodyLarge.font
            color: Theme.ink
        }
        QvButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Riprova"
            onClicked: page.pageState.load()
        }
    }

    Item {
        visible: page.pageState.view === "detail"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        Rectangle {
            id: band
            width: parent.width
            height: bandRow.implicitHeight + 20
            color: Theme.pale
            Flow {
                id: bandRow
                x: 16
                y: 10
                width: parent.width - 32
                spacing: 12
                QvStatusChip {
                    objectName: "voceCallStatus"
                    label: page.pageState.status
                    tone: page.pageState.statusColor
                }
                Text {
                    textFormat: Text.PlainText
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    text: page.pageState.modeLabel
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
                Text {
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    text: page.pageState.when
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

        ListView {
            id: transcript
            anchors.top: band.bottom
            anchors.bottom: answer.visible ? answer.top : parent.bottom
            anchors.bottomMargin: 8
            width: parent.width
            clip: true
            topMargin: 12
            bottomMargin: 12
            spacing: 10
            model: page.pageState.turns
            delegate: Item {
                id: turnRow
                required property var modelData
                width: ListView.view.width
                height: bubble.height
                Rectangle {
                    id: bubble
                    readonly property real maxWidth: turnRow.width * 0.78
                    x: turnRow.modelData.mine ? turnRow.width - width - 16 : 16
                    width: Math.min(maxWidth, Math.max(bodyText.implicitWidth, speakerText.implicitWidth) + 24)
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
                            textFormat: Text.PlainText
                            id: speakerText
                            text: turnRow.modelData.speaker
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
                            textFormat: Text.PlainText
                            text: turnRow.modelData.time
                            font: Theme.bodySmall.font
                            color: Theme.muted
                        }
                    }
                }
            }
        }
        Text {
            visible: page.pageState.turns.length === 0
            anchors.centerIn: transcript
            text: "Nessun turno registrato"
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
