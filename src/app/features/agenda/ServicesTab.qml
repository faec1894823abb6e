pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Servizi": one card per service in stored order; "Servizio" adds one.
Item {
    id: tab
    required property ManageAgendaPageState pageState

    TabEmpty {
        objectName: "noServices"
        visible: tab.pageState.services.length === 0
        anchors.fill: parent
        iconName: "content_cut"
        message: "Nessun servizio. Aggiungi i servizi che offri (nome, durata, prezzo): compariranno nella prenotazione dal sito e qui in agenda."
    }
    ListView {
        id: list
        objectName: "servicesList"
        anchors.fill: parent
        topMargin: 12
        bottomMargin: 96
        spacing: 8
        clip: true
        model: tab.pageState.services
        delegate: Item {
            id: row
            required property var modelData
            readonly property real inner: Math.min(ListView.view.width - 32, 760)
            width: ListView.view.width
            height: card.height
            ManageCard {
                id: card
                objectName: "service_" + row.modelData.id
                x: (row.width - row.inner) / 2
                width: row.inner
                title: row.modelData.title
                subtitle: row.modelData.subtitle
                active: row.modelData.active
                onClicked: tab.pageState.openService(row.modelData.id)
            }
        }
    }
    QvFab {
        objectName: "newService"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        iconName: "add"
        text: "Servizio"
        onClicked: tab.pageState.openService("")
    }
}
