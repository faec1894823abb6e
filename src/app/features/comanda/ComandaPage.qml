pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The order entry of one table: the menu by category under a search, and the bar with the
// comanda's count and total that opens the summary.
Rectangle {
    id: page
    objectName: "comandaPage"
    required property ComandaPageState pageState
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
        back: true
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: bar.top
        width: parent.width
        clip: true

        QvProgressRing {
            objectName: "menuLoading"
            visible: page.pageState.view === "loading"
            anchors.centerIn: parent
            size: 36
            strokeWidth: 3
        }

        Column {
            objectName: "menuError"
            visible: page.pageState.view === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 14
            Text {
                width: parent.width
                text: page.pageState.loadError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.bodyLarge.font
                color: Theme.ink
            }
            QvButton {
                objectName: "menuRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Riprova"
                onClicked: page.pageState.retry()
            }
        }

        QvEmpty {
            objectName: "menuEmpty"
            visible: page.pageState.view === "empty"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - height) / 2)
            width: Math.min(parent.width - 48, 420)
            message: "Il menù non ha voci ordinabili.\nAggiungi i piatti dal modulo Menù nella console."
            animated: page.animated && visible
        }

        QvCentered {
            id: column
            visible: page.pageState.view === "list" || page.pageState.view === "none"
            x: 16
            width: parent.width - 32
            height: parent.height
            maxWidth: 840

            QvSearchField {
                id: field
                objectName: "menuSearch"
                width: parent.width
                topGap: 12
                hint: "Cerca nel menù…"
                text: page.pageState.search
                onEdited: text => page.pageState.search = text
            }

            QvEmpty {
                objectName: "menuNone"
                visible: page.pageState.view === "none"
                anchors.horizontalCenter: parent.horizontalCenter
                y: field.height + 24
                width: Math.min(parent.width - 32, 420)
                message: "Nessuna voce corrisponde alla ricerca."
                animated: page.animated && visible
            }

            ListView {
                id: list
                objectName: "menuList"
                visible: page.pageState.view === "list"
                y: field.height
                width: parent.width
                height: parent.height - field.height
                topMargin: 0
                bottomMargin: 16
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: page.pageState.tiles

                delegate: Item {
                    id: row
                    required property string key
                    required property string kind
                    required property string label
                    required property bool first
                    required property int dish
                    required property string name
                    required property string subtitle
                    required property string photo
                    required property int count
                    required property string icon

                    width: ListView.view.width
                    height: row.kind === "label" ? eyebrow.implicitHeight : 68

                    QvEyebrow {
                        id: eyebrow
                        visible: row.kind === "label"
                        width: row.width
                        topPadding: row.first ? 12 : 22
                        bottomPadding: 2
                        text: row.label
                    }

                    QvPressable {
                        id: tile
                        objectName: "dishTile_" + row.key
                        visible: row.kind === "tile"
                        anchors.fill: parent
                        ringRadius: Theme.cardRadius
                        onClicked: page.pageState.addDish(row.dish)

                        background: QvCard {}
                        contentItem: Item {}

                        Item {
                            id: thumb
                            visible: row.photo !== ""
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: visible ? 44 : 0
                            height: 44
                            Image {
                                id: picture
                                anchors.fill: parent
                                visible: picture.status === Image.Ready
                                source: row.photo
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                sourceSize.width: 88
                                sourceSize.height: 88
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: picture.status !== Image.Ready
                                radius: 8
                                color: Theme.pale
                                QvIcon {
                                    anchors.centerIn: parent
                                    name: "restaurant"
                                    color: Theme.muted
                                }
                            }
                        }

                        Column {
                            anchors.left: thumb.visible ? thumb.right : parent.left
                            anchors.leftMargin: thumb.visible ? 12 : 16
                            anchors.right: trail.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Theme.titleSmall.font
                                color: Theme.ink
                            }
                            Text {
                                width: parent.width
                                visible: row.subtitle !== ""
                                text: row.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: Theme.bodySmall.font
                                color: Theme.muted
                            }
                        }

                        Row {
                            id: trail
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Rectangle {
                                objectName: "countPill"
                                visible: row.count > 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(26, pillText.implicitWidth + 14)
                                height: 26
                                radius: 13
                                color: Theme.brandNavy
                                Text {
                                    id: pillText
                                    anchors.centerIn: parent
                                    text: row.count
                                    textFormat: Text.PlainText
                                    font: Theme.text(13, 800).font
                                    color: Theme.white
                                }
                            }
                            QvIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: row.icon
                                color: Theme.brandNavy
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: bar
        objectName: "comandaBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 68
        color: Theme.white

        QvDivider {
            width: parent.width
        }
        QvCentered {
            x: 16
            width: parent.width - 32
            height: parent.height
            maxWidth: 840
            Item {
                width: parent.width
                height: bar.height
                Text {
                    objectName: "barText"
                    anchors.left: parent.left
                    anchors.right: summary.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.pageState.barText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: page.pageState.empty ? Theme.bodyMedium.font : Theme.text(15, 800).font
                    color: page.pageState.empty ? Theme.muted : Theme.ink
                }
                QvButton {
                    id: summary
                    objectName: "summaryButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "receipt"
                    text: "Riepilogo"
                    enabled: page.pageState.summaryEnabled
                    onClicked: page.pageState.riepilogo()
                }
            }
        }
    }
}
