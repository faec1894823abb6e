pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Vetrina viaggi": the trip sheets as cards, a ring on those still written from a PDF; "Nuovo" and a tap open the editor.
Rectangle {
    id: root
    objectName: "viaggiPage"
    required property ViaggiPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Vetrina viaggi"
        subtitle: "Le schede viaggio del tuo sito"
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
                objectName: "viaggiList"
                anchors.fill: parent
                topMargin: 12
                bottomMargin: 88
                spacing: 8
                clip: true
                model: root.pageState.items

                QvEmpty {
                    objectName: "viaggiEmpty"
                    visible: root.pageState.view === "empty"
                    y: 60
                    x: (list.width - width) / 2
                    width: Math.min(list.width - 48, 420)
                    message: "Ancora nessun viaggio.\nCreane uno qui, oppure carica un PDF dalla console web per generarlo con l'AI."
                    animated: root.animated && visible
                }

                delegate: Item {
                    id: row
                    required property string id
                    required property string title
                    required property bool processing
                    required property string pillLabel
                    required property color pillBackground
                    required property color pillText
                    required property string line
                    width: ListView.view.width
                    height: tile.height

                    ContentTile {
                        id: tile
                        objectName: "tripTile"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 24, 760)
                        title: row.title
                        pillLabel: row.pillLabel
                        pillBackground: row.pillBackground
                        pillText: row.pillText
                        processing: row.processing
                        line: row.line
                        onClicked: root.pageState.openEditor(row.id)
                    }
                }
            }
        }
    }

    QvFab {
        objectName: "viaggiNew"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        text: "Nuovo"
        iconName: "add"
        onClicked: root.pageState.openEditor("")
    }
}
