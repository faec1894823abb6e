pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Agenda": the pending count and the range under the title, the search, then the bookings of
// the window with a header per day; "Nuova" floats over them. With the module off, only the
// message.
Rectangle {
    id: page
    objectName: "agendaTab"
    required property AgendaTabState pageState
    property bool animated: true
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    component HeaderIcon: AbstractButton {
        id: iconButton
        property string iconName
        property string tip
        implicitWidth: 40
        implicitHeight: 40
        hoverEnabled: true
        Accessible.name: iconButton.tip
        ToolTip.visible: iconButton.hovered
        ToolTip.text: iconButton.tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: 20
            color: Theme.tint(Theme.white, iconButton.down ? 0.2 : iconButton.hovered ? 0.12 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: iconButton.iconName
                color: Theme.white
            }
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Agenda"
        subtitle: page.pageState.moduleOff ? "" : page.pageState.subtitle
        trailing: Row {
            visible: page.pageState.isOwner && !page.pageState.moduleOff
            spacing: 4
            HeaderIcon {
                objectName: "closuresButton"
                iconName: "beach_access"
                tip: "Chiusure straordinarie"
                onClicked: page.pageState.openClosures()
            }
            HeaderIcon {
                objectName: "manageButton"
                iconName: "settings"
                tip: "Gestione agenda"
                onClicked: page.pageState.openManage()
            }
        }
        bottomElement: QvSegmented {
            objectName: "rangeChoice"
            visible: !page.pageState.moduleOff
            width: Math.min(parent ? parent.width : 320, 420)
            height: page.pageState.moduleOff ? 0 : implicitHeight
            options: page.pageState.rangeOptions
            currentIndex: page.pageState.rangeIndex
            onActivated: index => page.pageState.rangeIndex = index
        }
    }

    QvEmpty {
        objectName: "moduleOff"
        visible: page.pageState.moduleOff
        anchors.top: header.bottom
        anchors.topMargin: 60
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 420)
        message: "Il modulo Prenotazioni non è attivo su questo sito. Attivalo e l'agenda si riempie da sola."
        actionText: page.pageState.isOwner ? "Scopri il modulo Prenotazioni" : ""
        animated: page.animated && visible
        onActionClicked: page.pageState.openModules()
    }

    Item {
        id: agenda
        objectName: "agendaBody"
        visible: !page.pageState.moduleOff
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        QvSearchField {
            id: field
            objectName: "agendaSearch"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 792)
            topGap: 12
            hint: "Cerca per cliente o servizio…"
            text: page.pageState.query
            onEdited: text => page.pageState.query = text
        }

        QvAsyncView {
            anchors.top: field.bottom
            anchors.topMargin: 4
            anchors.bottom: parent.bottom
            width: parent.width
            loading: page.pageState.loading
            hasValue: page.pageState.hasValue
            errorText: page.pageState.errorText
            retryLabel: "Riprova"
            retryKind: "filled"
            onRetry: page.pageState.reload()

            QvRefreshable {
                anchors.fill: parent
                flickable: list
                onRefresh: {
                    page.pageState.reload();
                    refreshing = false;
                }

                ListView {
                    id: list
                    objectName: "agendaList"
                    anchors.fill: parent
                    topMargin: 4
                    bottomMargin: page.bottomInset + 96
                    clip: true
                    model: page.pageState.items
                    // An empty list still pulls down to reload.
                    boundsBehavior: Flickable.DragOverBounds

                    QvEmpty {
                        objectName: "agendaEmpty"
                        visible: page.pageState.emptyText !== ""
                        y: 60
                        x: (list.width - width) / 2
                        width: Math.min(list.width - 48, 420)
                        message: page.pageState.emptyText
                        animated: page.animated && visible
                    }

                    delegate: Item {
                        id: row
                        required property string kind
                        required property string bookingId
                        required property string dayText
                        required property string time
                        required property string duration
                        required property string name
                        required property string service
                        required property string statusLabel
                        required property color statusColor
                        required property bool manual
                        required property bool struck
                        required property color timeColor
                        required property color boxColor
                        required property color nameColor
                        readonly property real inner: Math.min(row.width - 32, 760)

                        width: ListView.view.width
                        height: row.kind === "day" ? eyebrow.implicitHeight : card.height + 8

                        QvEyebrow {
                            id: eyebrow
                            visible: row.kind === "day"
                            x: (row.width - row.inner) / 2
                            width: row.inner
                            text: row.dayText
                        }
                        BookingCard {
                            id: card
                            visible: row.kind === "booking"
                            objectName: "booking_" + row.bookingId
                            x: (row.width - row.inner) / 2
                            width: row.inner
                            time: row.time
                            duration: row.duration
                            name: row.name
                            service: row.service
                            statusLabel: row.statusLabel
                            statusColor: row.statusColor
                            manual: row.manual
                            struck: row.struck
                            timeColor: row.timeColor
                            boxColor: row.boxColor
                            nameColor: row.nameColor
                            onClicked: page.pageState.openBooking(row.bookingId)
                        }
                    }
                }
            }
        }
    }

    QvFab {
        objectName: "newBooking"
        visible: !page.pageState.moduleOff
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 20
        anchors.bottomMargin: page.bottomInset + 64
        text: "Nuova"
        iconName: "add"
        onClicked: page.pageState.openNew()
    }
}
