pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Team": one card per operator with the initial, the services and the own hours; "Operatore"
// adds one.
Item {
    id: tab
    required property ManageAgendaPageState pageState

    TabEmpty {
        objectName: "noTeam"
        visible: tab.pageState.team.length === 0
        anchors.fill: parent
        iconName: "groups"
        message: "Nessun operatore definito: il modulo funziona lo stesso come risorsa unica (gli orari sono quelli del sito). Aggiungi operatori se lavori in più persone, così i clienti possono scegliere \"con chi\"."
    }
    ListView {
        objectName: "teamList"
        anchors.fill: parent
        topMargin: 12
        bottomMargin: 96
        spacing: 8
        clip: true
        model: tab.pageState.team
        delegate: Item {
            id: row
            required property var modelData
            readonly property real inner: Math.min(ListView.view.width - 32, 760)
            width: ListView.view.width
            height: card.height
            ManageCard {
                id: card
                objectName: "member_" + row.modelData.id
                x: (row.width - row.inner) / 2
                width: row.inner
                initial: row.modelData.initial
                avatarFill: row.modelData.avatarFill
                title: row.modelData.title
                subtitle: row.modelData.subtitle
                active: row.modelData.active
                onClicked: tab.pageState.openStaff(row.modelData.id)
            }
        }
    }
    QvFab {
        objectName: "newMember"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        iconName: "person_add"
        text: "Operatore"
        onClicked: tab.pageState.openStaff("")
    }
}
