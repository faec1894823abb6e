pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The dashboard of the site: greeting, the day's appointments, unread requests, one card per
// module, the shortcuts and the account block.
Rectangle {
    id: page
    objectName: "homeTab"
    required property HomeTabState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    component TapCard: QvPressable {
        id: tap
        default property alias body: inner.data
        property color fill: Theme.white
        width: parent ? parent.width : 0
        implicitHeight: inner.childrenRect.height + 32
        ringRadius: Theme.cardRadius
        background: QvCard {
            color: tap.hovered ? Qt.darker(tap.fill, 1.03) : tap.fill
        }
        contentItem: Item {}
        Item {
            id: inner
            x: 16
            y: 16
            width: tap.width - 32
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
        subtitle: page.pageState.subtitle
        trailing: Row {
            spacing: 8
            QvPressable {
                id: searchButton
                objectName: "searchButton"
                implicitWidth: 40
                implicitHeight: 40
                anchors.verticalCenter: parent.verticalCenter
                ringRadius: 20
                ringOnDark: true
                Accessible.name: "Cerca ovunque"
                ToolTip.visible: searchButton.hovered
                ToolTip.text: "Cerca ovunque"
                ToolTip.delay: 500
                onClicked: page.pageState.openSearch()
                background: Rectangle {
                    radius: 20
                    color: Theme.tint(Theme.white, searchButton.down ? 0.2 : searchButton.hovered ? 0.12 : 0)
                }
                contentItem: Item {
                    QvIcon {
                        anchors.centerIn: parent
                        name: "search"
                        color: Theme.white
                    }
                }
            }
            Mascot {
                size: 52
                animated: page.animated
            }
        }
        bottomElement: Flow {
            width: parent ? parent.width : 0
            spacing: 8
            visible: page.pageState.bookingsOn || page.pageState.unreadBadge !== ""
            QvHeaderBadge {
                objectName: "appointmentsBadge"
                visible: page.pageState.bookingsOn
                text: page.pageState.appointmentsBadge
            }
            QvHeaderBadge {
                objectName: "unreadBadge"
                visible: page.pageState.unreadBadge !== ""
                text: page.pageState.unreadBadge
                highlighted: true
            }
        }
    }

    QvRefreshable {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        flickable: list
        onRefresh: {
            page.pageState.refresh();
            refreshing = false;
        }

        Flickable {
            id: list
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true

            QvCentered {
                x: 16
                width: list.width - 32
                Column {
                    id: column
                    y: 8
                    width: parent.width
                    spacing: 0

                    TapCard {
                        objectName: "unreadCard"
                        visible: page.pageState.unreadCardText !== ""
                        fill: Theme.amber
                        onClicked: page.pageState.openUnread()
                        Row {
                            width: parent.width
                            spacing: 12
                            QvIcon {
                                name: "mark_email_unread"
                                color: Theme.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                width: parent.width - 72
                                anchors.verticalCenter: parent.verticalCenter
                                text: page.pageState.unreadCardText
                                textFormat: Text.PlainText
                                font: Theme.text(15, 700).font
                                color: Theme.ink
                                wrapMode: Text.Wrap
                            }
                            QvIcon {
                                name: "chevron_right"
                                color: Theme.ink
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }

                    Column {
                        objectName: "agendaSection"
                        width: parent.width
                        visible: page.pageState.bookingsOn
                        spacing: 10
                        QvEyebrow { text: "Oggi e domani" }
                        QvProgressRing {
                            visible: page.pageState.agendaLoading
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                        QvCard {
                            visible: page.pageState.showsNoUpcoming
                            width: parent.width
                            Text {
                                text: "Nessun appuntamento in arrivo"
                                font: Theme.bodyMedium.font
                                color: Theme.muted
                            }
                        }
                        Repeater {
                            model: page.pageState.bookings
                            delegate: MiniBooking {
                                required property var modelData
                                width: parent ? parent.width : 0
                                booking: modelData
                            }
                        }
                        QvButton {
                            objectName: "agendaLink"
                            visible: page.pageState.showsAgendaLink
                            kind: "text"
                            text: "Apri l'agenda completa"
                            onClicked: page.pageState.openAgenda()
                        }
                    }

                    Repeater {
                        model: page.pageState.moduleCards
                        delegate: Column {
                            id: module
                            required property var modelData
                            width: parent ? parent.width : 0
                            QvEyebrow { text: module.modelData.eyebrow }
                            TapCard {
                                objectName: "card_" + module.modelData.key
                                onClicked: page.pageState.openCard(module.modelData.screen)
                                Row {
                                    width: parent.width
                                    spacing: 14
                                    ShortcutIcon {
                                        icon: module.modelData.icon
                                        anchors.verticalCenter: parent.verticalCenter
                                        Rectangle {
                                            visible: module.modelData.badge !== ""
                                            x: parent.width - width / 2 - 4
                                            y: -4
                                            width: Math.max(18, count.implicitWidth + 8)
                                            height: 18
                                            radius: 9
                                            color: Theme.errorRed
                                            Text {
                                                id: count
                                                anchors.centerIn: parent
                                                text: module.modelData.badge
                                                textFormat: Text.PlainText
                                                font: Theme.text(11, 700).font
                                                color: Theme.white
                                            }
                                        }
                                    }
                                    Column {
                                        width: parent.width - 40 - 14 - 24 - 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 2
                                        Text {
                                            width: parent.width
                                            text: module.modelData.title
                                            textFormat: Text.PlainText
                                            font: Theme.text(15, 600).font
                                            color: Theme.ink
                                            elide: Text.ElideRight
                                        }
                                        Text {
                                            width: parent.width
                                            text: module.modelData.subtitle
                                            textFormat: Text.PlainText
                                            font: Theme.bodyMedium.font
                                            color: Theme.muted
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                    QvIcon {
                                        name: "chevron_right"
                                        color: Theme.muted
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                            }
                        }
                    }

                    QvEyebrow { text: "Scorciatoie" }
                    QvCard {
                        width: parent.width
                        padding: 0
                        Column {
                            width: column.width
                            Repeater {
                                model: page.pageState.shortcuts
                                delegate: QvPressable {
                                    id: shortcut
                                    required property var modelData
                                    required property int index
                                    objectName: "shortcut_" + shortcut.modelData.key
                                    width: column.width
                                    implicitHeight: 60
                                    // Inside the card: the rows touch.
                                    ringOffset: -4
                                    ringRadius: Theme.cardRadius
                                    onClicked: page.pageState.openShortcut(shortcut.modelData.key)
                                    background: Rectangle {
                                        radius: Theme.cardRadius
                                        color: Theme.tint(Theme.brandNavy, shortcut.hovered ? 0.04 : 0)
                                        QvDivider {
                                            visible: shortcut.index > 0
                                            x: 16 + 40 + 14
                                            width: parent.width - x
                                        }
                                    }
                                    contentItem: Row {
                                        leftPadding: 16
                                        spacing: 14
                                        ShortcutIcon {
                                            icon: shortcut.modelData.icon
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: shortcut.modelData.label
                                            textFormat: Text.PlainText
                                            font: Theme.text(15, 600).font
                                            color: Theme.ink
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The account block of the site.
                    Loader {
                        id: account
                        objectName: "accountBlock"
                        width: parent.width
                        // At the end of the page: made between frames, after the first.
                        asynchronous: true
                        Component.onCompleted: {
                            if (page.pageState.hasAccountBlock)
                                account.setSource(page.pageState.accountBlock, page.pageState.accountProperties);
                        }
                    }
                }
            }
        }
    }
}
