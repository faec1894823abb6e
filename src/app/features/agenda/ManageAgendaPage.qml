pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Gestione agenda": the tabs "Servizi", "Team" and "Orari" over the site's booking setup.
Rectangle {
    id: page
    objectName: "manageAgendaPage"
    required property ManageAgendaPageState pageState

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Gestione agenda"
        bottomElement: QvSegmented {
            objectName: "manageTabs"
            width: Math.min(parent ? parent.width : 360, 420)
            options: page.pageState.tabs
            currentIndex: page.pageState.tab
            onActivated: index => page.pageState.tab = index
        }
    }

    QvAsyncView {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        loading: page.pageState.loading
        hasValue: page.pageState.hasValue
        errorText: page.pageState.errorText

        ServicesTab {
            objectName: "servicesTab"
            visible: page.pageState.tab === 0
            anchors.fill: parent
            pageState: page.pageState
        }
        TeamTab {
            objectName: "teamTab"
            visible: page.pageState.tab === 1
            anchors.fill: parent
            pageState: page.pageState
        }
        // Made once the setup has come: the rules being edited live in its state.
        Loader {
            id: hoursLoader
            objectName: "hoursTab"
            readonly property HoursTabState hours: page.pageState.hours
            visible: page.pageState.tab === 2
            anchors.fill: parent
            function make() {
                if (hoursLoader.hours && !hoursLoader.item)
                    hoursLoader.setSource("HoursTab.qml", { tabState: hoursLoader.hours });
            }
            onHoursChanged: hoursLoader.make()
            Component.onCompleted: hoursLoader.make()
        }
    }
}
