pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Richieste": how many are still to read, the status filter under the title, the search, then
// one card per request (or the empty state), both reloading when pulled down.
Rectangle {
    id: page
    objectName: "contactsTab"
    required property ContactsTabState pageState
    property bool animated: true
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Richieste"
        subtitle: page.pageState.subtitle
        back: true
        bottomElement: Flickable {
            id: filterRow
            objectName: "filterChips"
            width: parent.width
            height: chips.height
            contentWidth: chips.width
            contentHeight: chips.height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips
                spacing: 8

                Repeater {
                    model: page.pageState.chips

                    QvChip {
                        id: chip
                        required property var modelData
                        objectName: "filter_" + (modelData.key === "" ? "all" : modelData.key)
                        kind: "filter"
                        accent: "amber"
                        text: modelData.label
                        selected: modelData.selected
                        onClicked: page.pageState.chooseFilter(modelData.key)
                        // The chosen chip scrolls into the row's view.
                        function reveal() {
                            if (chip.selected)
                                filterRow.contentX = Qv.revealContentY(filterRow.contentX, filterRow.width, chip.x,
                                                                       chip.x + chip.width, 0);
                        }
                        onSelectedChanged: chip.reveal()
                        // Also once the row has laid it out and whenever the row's width changes.
                        onXChanged: chip.reveal()
                        Connections {
                            target: filterRow
                            function onWidthChanged() { chip.reveal(); }
                        }
                    }
                }
            }
        }
    }

    QvSearchField {
        id: field
        objectName: "requestSearch"
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 792)
        topGap: 12
        hint: "Cerca per nome, email o testo…"
        text: page.pageState.query
        onEdited: text => page.pageState.query = text
    }

    QvAsyncView {
        anchors.top: field.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width
        loading: page.pageState.view === "progress" || page.pageState.reloading
        hasValue: page.pageState.view === "list" || page.pageState.view === "empty"
        errorText: page.pageState.errorText
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: page.pageState.reload()

        QvRefreshable {
            anchors.fill: parent
            flickable: list
            refreshing: page.pageState.reloading
            onRefresh: page.pageState.reload()

            ListView {
                id: list
                objectName: "requestList"
                anchors.fill: parent
                topMargin: 8
                bottomMargin: page.bottomInset + 24
                spacing: 8
                clip: true
                model: page.pageState.requests

                // The empty state rides on the list's content, so that it can be pulled down too.
                QvEmpty {
                    objectName: "requestsEmpty"
                    visible: page.pageState.view === "empty"
                    y: 60
                    x: (list.width - width) / 2
                    width: Math.min(list.width - 48, 420)
                    message: "Nessuna richiesta qui. Quelle inviate dal modulo contatti del sito arrivano da sole."
                    animated: page.animated && visible
                }

                delegate: Item {
                    id: row
                    required property string id
                    required property string name
                    required property string day
                    required property string message
                    required property bool unread
                    required property string statusLabel
                    required property color statusColor
                    width: ListView.view.width
                    height: card.height

                    ContactCard {
                        id: card
                        objectName: "request_" + row.id
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 32, 760)
                        name: row.name
                        day: row.day
                        message: row.message
                        unread: row.unread
                        statusLabel: row.statusLabel
                        statusColor: row.statusColor
                        onClicked: page.pageState.open(row.id)
                    }
                }
            }
        }
    }

    // One request: a yellow bar while unread, the name and the day, two lines of the message,
    // the status.
    component ContactCard: QvCard {
        id: request
        property string name
        property string day
        property string message
        property bool unread
        property string statusLabel
        property color statusColor
        signal clicked()

        height: column.implicitHeight + 28
        padding: 0

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: request.clicked()
        }
        Rectangle {
            objectName: "unreadBar"
            visible: request.unread
            x: 0
            y: 14
            width: 4
            height: request.height - 28
            radius: 2
            color: Theme.amber
        }
        Column {
            id: column
            x: 18
            y: 14
            width: request.width - 36
            spacing: 6

            Item {
                width: parent.width
                height: Math.max(nameText.implicitHeight, dayText.implicitHeight)

                Text {
                    id: nameText
                    anchors.left: parent.left
                    anchors.right: dayText.left
                    anchors.rightMargin: 10
                    text: request.name
                    textFormat: Text.PlainText
                    font: Theme.text(15, request.unread ? 800 : 600).font
                    color: Theme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    id: dayText
                    anchors.right: parent.right
                    anchors.verticalCenter: nameText.verticalCenter
                    text: request.day
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
            Text {
                width: parent.width
                text: request.message
                textFormat: Text.PlainText
                font: Theme.text(14).font
                color: request.unread ? Theme.ink : Theme.muted
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                lineHeight: 1.2
            }
            QvStatusChip {
                label: request.statusLabel
                tone: request.statusColor
            }
        }
    }
}
