pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Come ti trovano su Google": whether the site is on Google, two big figure cards with their
// trends, the top queries; or the block that says why there is nothing to show yet.
Rectangle {
    id: root
    objectName: "searchPerformancePage"
    required property SearchPerformancePageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    component TrendBadge: Row {
        id: badge
        property var trend: ({ shown: false, icon: "", color: Theme.muted, text: "" })
        visible: badge.trend.shown === true
        spacing: 2
        QvIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.trend.icon
            size: 18
            color: badge.trend.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.trend.text
            textFormat: Text.PlainText
            font: Theme.text(13, 700).font
            color: badge.trend.color
        }
    }

    component NumberCard: QvCard {
        id: card
        property string iconName
        property string caption
        property var trend: ({ shown: false, icon: "", color: Theme.muted, text: "" })
        property string value
        height: numberColumn.implicitHeight + 32
        Column {
            id: numberColumn
            width: parent.width
            spacing: 4
            QvIcon {
                name: card.iconName
                size: 24
                color: root.pageState.navy
            }
            Text {
                objectName: "figure"
                text: card.value
                textFormat: Text.PlainText
                font: Theme.text(30, 800).font
                color: Theme.ink
            }
            Text {
                width: parent.width
                text: card.caption
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            TrendBadge {
                trend: card.trend
            }
        }
    }

    component MiniStat: Column {
        id: stat
        property string value
        property string caption
        Text {
            anchors.right: parent.right
            text: stat.value
            textFormat: Text.PlainText
            font: Theme.text(15, 700).font
            color: Theme.ink
        }
        Text {
            anchors.right: parent.right
            text: stat.caption
            textFormat: Text.PlainText
            font: Theme.text(11, 500).font
            color: Theme.muted
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Come ti trovano su Google"
        subtitle: "Il tuo sito nei risultati di ricerca"
        back: true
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
                objectName: "searchPerformanceList"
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
                        spacing: 12

                        QvEmpty {
                            objectName: "customDomain"
                            visible: root.pageState.content === "custom-domain"
                            anchors.horizontalCenter: parent.horizontalCenter
                            message: "Il tuo sito è sul tuo dominio personalizzato.\nI dati di Google per questo indirizzo saranno disponibili a breve."
                            animated: root.animated && visible
                        }
                        QvEmpty {
                            objectName: "noData"
                            visible: root.pageState.content === "no-data"
                            anchors.horizontalCenter: parent.horizontalCenter
                            message: "Google sta ancora raccogliendo i dati del tuo sito.\nTorna tra qualche giorno per vedere come ti trovano."
                            animated: root.animated && visible
                        }

                        Column {
                            objectName: "statistics"
                            visible: root.pageState.content === "ready"
                            width: parent.width
                            spacing: 12

                            QvCard {
                                objectName: "indexedCard"
                                width: parent.width
                                height: 76
                                QvIcon {
                                    id: indexedIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: root.pageState.indexedIcon
                                    size: 40
                                    color: root.pageState.indexedColor
                                }
                                Column {
                                    anchors.left: indexedIcon.right
                                    anchors.leftMargin: 14
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        text: "Sei su Google?"
                                        textFormat: Text.PlainText
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                    }
                                    Text {
                                        width: parent.width
                                        text: root.pageState.indexedLine
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.text(16, 700).font
                                        color: root.pageState.indexedColor
                                    }
                                }
                            }
                            Row {
                                width: parent.width
                                spacing: 12
                                NumberCard {
                                    objectName: "impressionsCard"
                                    width: (parent.width - 12) / 2
                                    iconName: "visibility"
                                    caption: "Volte che sei apparso"
                                    trend: root.pageState.impressionsTrend
                                    value: root.pageState.impressions
                                }
                                NumberCard {
                                    objectName: "clicksCard"
                                    width: (parent.width - 12) / 2
                                    iconName: "ads_click"
                                    caption: "Persone che ti hanno cliccato"
                                    trend: root.pageState.clicksTrend
                                    value: root.pageState.clicks
                                }
                            }
                            Text {
                                width: parent.width
                                text: "Ultimi 28 giorni, confronto con i 28 precedenti."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Theme.bodySmall.font
                                color: Theme.muted
                            }
                            QvEyebrow {
                                visible: root.pageState.queries.length > 0
                                text: "Cosa cercava chi ti ha trovato"
                            }
                            Repeater {
                                model: root.pageState.queries
                                delegate: QvCard {
                                    id: query
                                    required property var modelData
                                    objectName: "queryTile"
                                    width: body.width
                                    height: Math.max(queryText.implicitHeight, stats.implicitHeight) + 28
                                    padding: 14
                                    Text {
                                        id: queryText
                                        anchors.left: parent.left
                                        anchors.right: stats.left
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: query.modelData.query
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font: Theme.text(15, 600).font
                                        color: Theme.ink
                                    }
                                    Row {
                                        id: stats
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 16
                                        MiniStat {
                                            value: query.modelData.impressions
                                            caption: "viste"
                                        }
                                        MiniStat {
                                            value: query.modelData.clicks
                                            caption: "clic"
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "updatedLine"
                                visible: text !== ""
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: root.pageState.updatedLine
                                textFormat: Text.PlainText
                                font: Theme.bodySmall.font
                                color: Theme.muted
                            }
                        }
                    }
                }
            }
        }
    }
}
