pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "News ed eventi": the site's news items and events as cards; "Nuova" and a tap open the editor.
Rectangle {
    id: root
    objectName: "newsPage"
    required property NewsPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "News ed eventi"
        subtitle: "Novità, promozioni ed eventi del tuo sito"
    }

    QvAsyncView {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        loading: root.pageState.view === "progress"
        hasValue: root.pageState.view === "list" || root.pageState.view === "empty"
        errorText: root.pageState.errorText
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: root.pageState.reload()

        QvRefreshable {
            anchors.fill: parent
            flickable: list
            refreshing: root.pageState.reloading
            onRefresh: root.pageState.reload()

            ListView {
                id: list
                objectName: "newsList"
                anchors.fill: parent
                topMargin: 12
                bottomMargin: 88
                spacing: 8
                clip: true
                model: root.pageState.items

                QvEmpty {
                    objectName: "newsEmpty"
                    visible: root.pageState.view === "empty"
                    y: 60
                    x: (list.width - width) / 2
                    width: Math.min(list.width - 48, 420)
                    message: "Ancora niente qui.\nScrivi la prima novità o il primo evento: comparirà sul sito appena la pubblichi."
                    animated: root.animated && visible
                }

                delegate: Item {
                    id: row
                    required property string id
                    required property string title
                    required property string pillLabel
                    required property color pillBackground
                    required property color pillText
                    required property string icon
                    required property string line
                    width: ListView.view.width
                    height: tile.height

                    ContentTile {
                        id: tile
                        objectName: "newsTile"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 24, 760)
                        title: row.title
                        pillLabel: row.pillLabel
                        pillBackground: row.pillBackground
                        pillText: row.pillText
                        iconName: row.icon
                        line: row.line
                        onClicked: root.pageState.openEditor(row.id)
                    }
                }
            }
        }
    }

    QvFab {
        objectName: "newsNew"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        text: "Nuova"
        iconName: "edit"
        onClicked: root.pageState.openEditor("")
    }
}
