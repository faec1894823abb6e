pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Prenota al ristorante": the day and range, the counters, then one card per reservation
// under its day's header; pulling down reloads.
Rectangle {
    id: page
    objectName: "reservationsPage"
    required property ReservationsPageState pageState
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
        title: "Prenota al ristorante"
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        QvProgressRing {
            objectName: "reservationsLoading"
            visible: page.pageState.view === "progress"
            anchors.centerIn: parent
        }

        Column {
            id: controls
            visible: page.pageState.view === "list"
            height: visible ? implicitHeight : 0
            y: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 32, 760)

            Flow {
                width: parent.width
                spacing: 8

                QvButton {
                    objectName: "pickFrom"
                    kind: "outlined"
                    iconName: "calendar_today"
                    text: page.pageState.fromLabel
                    onClicked: page.pageState.pickFrom()
                }
                QvSegmented {
                    objectName: "range"
                    width: 300
                    options: page.pageState.rangeOptions
                    currentIndex: page.pageState.rangeIndex
                    onActivated: index => page.pageState.rangeIndex = index
                }
            }
            Item {
                width: 1
                height: 8
                visible: page.pageState.chips.length > 0
            }
            Flow {
                objectName: "counterChips"
                visible: page.pageState.chips.length > 0
                width: parent.width
                spacing: 8
                Repeater {
                    model: page.pageState.chips
                    QvChip {
                        required property string modelData
                        text: modelData
                    }
                }
            }
        }

        QvRefreshable {
            anchors.top: controls.bottom
            anchors.topMargin: 4
            anchors.bottom: parent.bottom
            width: parent.width
            visible: page.pageState.view !== "progress"
            flickable: list
            refreshing: page.pageState.refreshing
            onRefresh: page.pageState.reload()

            ListView {
                id: list
                objectName: "reservationList"
                anchors.fill: parent
                clip: true
                topMargin: 4
                bottomMargin: page.bottomInset + 88
                model: page.pageState.view === "list" ? page.pageState.reservations : null
                delegate: Item {
                    id: row
                    required property string id
                    required property string dayHeader
                    required property string heading
                    required property string statusLabel
                    required property color statusColor
                    required property string name
                    required property var tags
                    required property string phone
                    required property string note
                    required property bool canConfirm
                    required property bool canCancel
                    required property bool canMark
                    width: ListView.view.width
                    height: column.height + 8

                    Column {
                        id: column
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 32, 760)

                        QvEyebrow {
                            objectName: "dayHeader"
                            visible: row.dayHeader !== ""
                            width: parent.width
                            text: row.dayHeader
                        }
                        ReservationCard {
                            objectName: "reservation_" + row.id
                            width: parent.width
                            heading: row.heading
                            statusLabel: row.statusLabel
                            statusColor: row.statusColor
                            name: row.name
                            tags: row.tags
                            phone: row.phone
                            note: row.note
                            canConfirm: row.canConfirm
                            canCancel: row.canCancel
                            canMark: row.canMark
                            onConfirmClicked: page.pageState.confirm(row.id)
                            onCancelClicked: page.pageState.cancel(row.id)
                            onArrivedClicked: page.pageState.arrived(row.id)
                            onNoShowClicked: page.pageState.noShow(row.id)
                        }
                    }
                }
            }

            QvEmpty {
                objectName: "reservationsError"
                visible: page.pageState.view === "error"
                y: 80
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 420)
                message: page.pageState.errorText
                animated: false
            }
            QvEmpty {
                objectName: "reservationsEmpty"
                visible: page.pageState.view === "list" && page.pageState.empty
                y: 60
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 420)
                message: "Nessun tavolo prenotato nel periodo scelto."
                animated: page.animated && visible
            }
        }
    }

    // One reservation: time, covers and status; name; service, area and source; phone; note;
    // the buttons its status allows.
    component ReservationCard: QvCard {
        id: card
        property string heading
        property string statusLabel
        property color statusColor
        property string name
        property var tags: []
        property string phone
        property string note
        property bool canConfirm
        property bool canCancel
        property bool canMark
        signal confirmClicked()
        signal cancelClicked()
        signal arrivedClicked()
        signal noShowClicked()

        padding: 12

        Column {
            width: parent.width
            spacing: 0

            Item {
                width: parent.width
                height: Math.max(headingText.implicitHeight, chip.implicitHeight)
                Text {
                    id: headingText
                    anchors.left: parent.left
                    anchors.right: chip.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.heading
                    textFormat: Text.PlainText
                    font: Theme.text(15, 800).font
                    color: Theme.ink
                    elide: Text.ElideRight
                }
                QvStatusChip {
                    id: chip
                    objectName: "statusChip"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: card.statusLabel
                    tone: card.statusColor
                }
            }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                font: Theme.text(15, 600).font
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            Flow {
                width: parent.width
                spacing: 8
                visible: card.tags.length > 0
                Repeater {
                    model: card.tags
                    Text {
                        required property string modelData
                        text: modelData
                        textFormat: Text.PlainText
                        font: Theme.text(13).font
                        color: Theme.muted
                    }
                }
            }
            Text {
                width: parent.width
                visible: card.phone !== ""
                text: card.phone
                textFormat: Text.PlainText
                font: Theme.text(13).font
                color: Theme.muted
            }
            Item { width: 1; height: 6; visible: card.note !== "" }
            Text {
                objectName: "note"
                width: parent.width
                visible: card.note !== ""
                text: card.note
                textFormat: Text.PlainText
                font.family: Theme.text(14).font.family
                font.pixelSize: 14
                font.italic: true
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            Item {
                width: 1
                height: 6
                visible: buttons.visible
            }
            Flow {
                id: buttons
                width: parent.width
                spacing: 8
                visible: card.canConfirm || card.canCancel || card.canMark
                QvButton {
                    objectName: "confirmButton"
                    visible: card.canConfirm
                    compact: true
                    text: "Conferma"
                    onClicked: card.confirmClicked()
                }
                QvButton {
                    objectName: "cancelButton"
                    visible: card.canCancel
                    kind: "text"
                    text: "Disdici"
                    onClicked: card.cancelClicked()
                }
                QvButton {
                    objectName: "arrivedButton"
                    visible: card.canMark
                    kind: "text"
                    text: "Arrivati"
                    onClicked: card.arrivedClicked()
                }
                QvButton {
                    objectName: "noShowButton"
                    visible: card.canMark
                    kind: "text"
                    text: "No-show"
                    onClicked: card.noShowClicked()
                }
            }
        }
    }
}
