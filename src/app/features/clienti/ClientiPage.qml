pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Clienti": the search, then the cards, the empty state, the progress ring or the error with
// "Riprova"; "Nuovo" adds a card.
Rectangle {
    id: page
    objectName: "clientiPage"
    required property ClientiPageState pageState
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
        title: "Clienti"
        subtitle: "La rubrica del tuo negozio"
    }

    QvSearchField {
        id: field
        objectName: "customerSearch"
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 792)
        topGap: 12
        hint: "Cerca per nome, telefono o email…"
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
            visible: page.pageState.view === "list"
            flickable: list
            refreshing: page.pageState.reloading
            onRefresh: page.pageState.reload()

            ListView {
                id: list
                objectName: "customerList"
                anchors.fill: parent
                topMargin: 12
                bottomMargin: page.bottomInset + 88
                spacing: 8
                clip: true
                model: page.pageState.customers

                delegate: Item {
                    id: row
                    required property string id
                    required property string name
                    required property string recapito
                    required property string counts
                    width: ListView.view.width
                    height: tile.height

                    ClienteTile {
                        id: tile
                        objectName: "customer_" + row.id
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 24, 768)
                        name: row.name
                        recapito: row.recapito
                        counts: row.counts
                        onClicked: page.pageState.open(row.id)
                    }
                }
            }
        }

        QvEmpty {
            objectName: "customersEmpty"
            visible: page.pageState.view === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            message: page.pageState.emptyText
            animated: page.animated && visible
        }
    }

    QvFab {
        objectName: "newCustomer"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        anchors.bottomMargin: 20 + page.bottomInset
        text: "Nuovo"
        iconName: "person_add"
        onClicked: page.pageState.newCustomer()
    }

    // One card: the round person icon, the name, how to reach the customer and the counts.
    component ClienteTile: QvCard {
        id: cliTile
        property string name
        property string recapito
        property string counts
        signal clicked()

        height: Math.max(64, lines.implicitHeight + 24)
        padding: 0

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: cliTile.clicked()
        }
        Rectangle {
            id: avatar
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: Theme.pale

            QvIcon {
                anchors.centerIn: parent
                name: "person"
                size: 22
                color: Theme.brandNavy
            }
        }
        Column {
            id: lines
            anchors.left: avatar.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: cliTile.name
                textFormat: Text.PlainText
                font: Theme.text(15, 700).font
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "recapito"
                width: parent.width
                text: cliTile.recapito
                textFormat: Text.PlainText
                font: Theme.text(13.5).font
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "counts"
                width: parent.width
                visible: cliTile.counts !== ""
                text: cliTile.counts
                textFormat: Text.PlainText
                font: Theme.text(13.5).font
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        QvIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: Theme.muted
        }
    }
}
