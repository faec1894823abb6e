pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Presenza online": the report (score ring, grade, channels, gaps, moves), the new analysis,
// the sources' correction and the proposals drawn from the business's own posts.
Rectangle {
    id: root
    objectName: "presencePage"
    required property PresencePageState pageState
    property bool animated: true
    readonly property bool idle: !root.pageState.busy

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    component Pill: Rectangle {
        id: pill
        property string text
        property color textColor: Theme.white
        width: pillText.implicitWidth + 16
        height: pillText.implicitHeight + 6
        radius: height / 2
        Text {
            id: pillText
            anchors.centerIn: parent
            text: pill.text
            textFormat: Text.PlainText
            font: Theme.text(12, 700).font
            color: pill.textColor
        }
    }

    component BulletBlock: Column {
        id: block
        property string title
        property var texts: []
        property color tone: Theme.ink
        width: parent ? parent.width : 0
        spacing: 6
        topPadding: 8
        Text {
            text: block.title
            textFormat: Text.PlainText
            font: Theme.text(15, 700).font
            color: Theme.ink
        }
        Repeater {
            model: block.texts
            delegate: Row {
                id: bullet
                required property string modelData
                width: block.width
                spacing: 8
                Rectangle {
                    y: 7
                    width: 6
                    height: 6
                    radius: 3
                    color: block.tone
                }
                Text {
                    width: bullet.width - 14
                    text: bullet.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium.font
                    color: Theme.ink
                }
            }
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Presenza online"
        subtitle: "Quanto ti trovano su Google, Instagram e web"
    }

    QvAsyncView {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        loading: root.pageState.view === "progress"
        hasValue: root.pageState.view === "list"
        errorText: root.pageState.errorText
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: root.pageState.reload()

        QvRefreshable {
            anchors.fill: parent
            flickable: scroller
            refreshing: root.pageState.reloading
            onRefresh: root.pageState.reload()

            Flickable {
                id: scroller
                objectName: "presenceList"
                anchors.fill: parent
                contentHeight: body.implicitHeight + 40
                clip: true

                QvCentered {
                    x: 16
                    y: 16
                    width: parent.width - 32
                    Column {
                        id: body
                        width: parent.width
                        spacing: 10

                        QvCard {
                            objectName: "presenceReport"
                            visible: root.pageState.hasReport
                            width: parent.width
                            height: Math.max(72, headlineColumn.implicitHeight) + 32
                            Item {
                                id: ring
                                objectName: "scoreRing"
                                width: 72
                                height: 72
                                QvArc {
                                    anchors.fill: parent
                                    strokeWidth: 7
                                    color: Theme.pale
                                    startAngle: 0
                                    sweepAngle: 360
                                }
                                QvArc {
                                    objectName: "scoreArc"
                                    anchors.fill: parent
                                    visible: root.pageState.scoreFraction > 0
                                    strokeWidth: 7
                                    color: root.pageState.gradeTone
                                    startAngle: -90
                                    sweepAngle: 360 * root.pageState.scoreFraction
                                }
                                Column {
                                    anchors.centerIn: parent
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: root.pageState.score
                                        textFormat: Text.PlainText
                                        font: Theme.text(22, 800).font
                                        color: Theme.ink
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: "/100"
                                        textFormat: Text.PlainText
                                        font: Theme.text(10, 600).font
                                        color: Theme.muted
                                    }
                                }
                            }
                            Column {
                                id: headlineColumn
                                anchors.left: ring.right
                                anchors.leftMargin: 16
                                anchors.right: parent.right
                                anchors.verticalCenter: ring.verticalCenter
                                spacing: 8
                                Pill {
                                    objectName: "gradePill"
                                    text: root.pageState.grade
                                    color: root.pageState.gradeTone
                                }
                                Text {
                                    width: parent.width
                                    text: root.pageState.headline
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Theme.text(15, 600).font
                                    color: Theme.ink
                                }
                            }
                        }

                        Repeater {
                            model: root.pageState.channels
                            delegate: QvCard {
                                id: channel
                                required property var modelData
                                objectName: "channel-" + channel.modelData.id
                                width: body.width
                                height: channelColumn.implicitHeight + 28
                                padding: 14
                                Rectangle {
                                    y: 6
                                    width: 10
                                    height: 10
                                    radius: 5
                                    color: channel.modelData.statusColor
                                }
                                Column {
                                    id: channelColumn
                                    x: 20
                                    width: parent.width - 20 - statusWord.width - 12
                                    spacing: 3
                                    Row {
                                        spacing: 8
                                        Text {
                                            text: channel.modelData.label
                                            textFormat: Text.PlainText
                                            font: Theme.text(15, 600).font
                                            color: Theme.ink
                                        }
                                        Text {
                                            objectName: "verify"
                                            visible: channel.modelData.hasLink
                                            text: "verifica"
                                            textFormat: Text.PlainText
                                            font.family: Theme.textFamily
                                            font.pixelSize: 13
                                            font.underline: true
                                            color: Theme.brandNavy
                                            MouseArea {
                                                anchors.fill: parent
                                                cursorShape: Qt.PointingHandCursor
                                                onClicked: root.pageState.openChannel(channel.modelData.id)
                                            }
                                        }
                                    }
                                    Text {
                                        visible: text !== ""
                                        width: parent.width
                                        text: channel.modelData.detail
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                    }
                                    Text {
                                        visible: text !== ""
                                        width: parent.width
                                        text: channel.modelData.reason
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                    }
                                }
                                Text {
                                    id: statusWord
                                    anchors.right: parent.right
                                    text: channel.modelData.statusLabel
                                    textFormat: Text.PlainText
                                    font: Theme.text(13, 700).font
                                    color: channel.modelData.statusColor
                                }
                            }
                        }

                        BulletBlock {
                            objectName: "gapsBlock"
                            visible: root.pageState.gaps.length > 0
                            title: "Cosa manca"
                            texts: root.pageState.gaps
                            tone: root.pageState.red
                        }
                        BulletBlock {
                            objectName: "movesBlock"
                            visible: root.pageState.recommendations.length > 0
                            title: "Mosse consigliate"
                            texts: root.pageState.recommendations
                            tone: root.pageState.navy
                        }

                        QvEmpty {
                            objectName: "presenceEmpty"
                            visible: !root.pageState.hasReport
                            anchors.horizontalCenter: parent.horizontalCenter
                            message: "Nessun referto ancora.\nTocca \"Ricalcola ora\" per la prima analisi della tua presenza online."
                            animated: root.animated && visible
                        }

                        Item { width: 1; height: 4 }
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 10
                            QvProgressRing {
                                objectName: "recomputeRing"
                                visible: root.pageState.busy
                                anchors.verticalCenter: parent.verticalCenter
                                size: 18
                            }
                            QvButton {
                                objectName: "recompute"
                                kind: "outlined"
                                iconName: root.pageState.busy ? "" : "refresh"
                                text: root.pageState.recomputeLabel
                                enabled: root.idle
                                onClicked: root.pageState.recompute()
                            }
                        }
                        QvButton {
                            objectName: "editSources"
                            visible: root.pageState.hasReport
                            anchors.horizontalCenter: parent.horizontalCenter
                            kind: "text"
                            text: "Le fonti non sono giuste?"
                            enabled: root.idle
                            onClicked: root.pageState.editSources()
                        }

                        QvEyebrow {
                            visible: root.pageState.proposals.length > 0
                            text: "Novità dai tuoi post"
                        }
                        Repeater {
                            model: root.pageState.proposals
                            delegate: QvCard {
                                id: proposal
                                required property var modelData
                                objectName: "proposal-" + proposal.modelData.id
                                width: body.width
                                height: proposalColumn.implicitHeight + 32
                                Column {
                                    id: proposalColumn
                                    width: parent.width
                                    spacing: 8
                                    Item {
                                        width: parent.width
                                        height: Math.max(proposalTitle.implicitHeight, kindPill.height)
                                        Text {
                                            id: proposalTitle
                                            anchors.left: parent.left
                                            anchors.right: kindPill.left
                                            anchors.rightMargin: 8
                                            text: proposal.modelData.title
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font: Theme.text(15, 700).font
                                            color: Theme.ink
                                        }
                                        Pill {
                                            id: kindPill
                                            anchors.right: parent.right
                                            text: proposal.modelData.kindLabel
                                            color: Theme.pale
                                            textColor: Theme.brandNavy
                                        }
                                    }
                                    Text {
                                        width: parent.width
                                        text: proposal.modelData.body
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.bodyMedium.font
                                        color: Theme.muted
                                    }
                                    Row {
                                        anchors.right: parent.right
                                        spacing: 8
                                        QvButton {
                                            objectName: "dismiss"
                                            kind: "text"
                                            compact: true
                                            accent: root.pageState.red
                                            text: "Scarta"
                                            enabled: root.idle
                                            onClicked: root.pageState.dismiss(proposal.modelData.id)
                                        }
                                        QvButton {
                                            objectName: "confirm"
                                            compact: true
                                            text: "Pubblica"
                                            enabled: root.idle
                                            onClicked: root.pageState.confirm(proposal.modelData.id)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
