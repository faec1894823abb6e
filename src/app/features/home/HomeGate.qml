pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The page of "/": spinner, error, empty account, site picker or the shell of the site.
Rectangle {
    id: gate
    objectName: "homeGate"
    required property HomeGateState pageState
    property bool animated: true

    color: Theme.cream
    Component.onDestruction: gate.pageState.pageClosed()

    SplashPage {
        anchors.fill: parent
        visible: gate.pageState.face === HomeGateState.Loading
    }

    Column {
        objectName: "gateError"
        visible: gate.pageState.face === HomeGateState.Error
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 18
        Text {
            width: parent.width
            text: gate.pageState.errorText
            font: Theme.bodyLarge.font
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QvButton {
            objectName: "retryButton"
            width: parent.width
            text: "Riprova"
            onClicked: gate.pageState.retry()
        }
    }

    Column {
        objectName: "gateNoSite"
        visible: gate.pageState.face === HomeGateState.NoSite
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        Text {
            width: parent.width
            text: "Non c'è ancora nessun sito su questo account."
            font: Theme.bodyLarge.font
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QvButton {
            kind: "text"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Esci"
            onClicked: gate.pageState.logout()
        }
    }

    SitePicker {
        anchors.fill: parent
        visible: gate.pageState.face === HomeGateState.Picker
        sites: gate.pageState.pickerSites
        onPicked: (siteId) => gate.pageState.pick(siteId)
    }

    // One shell per site: another site makes a new one.
    Repeater {
        model: gate.pageState.shell ? [gate.pageState.shell] : []
        delegate: HomeShell {
            required property HomeShellState modelData
            width: gate.width
            height: gate.height
            shellState: modelData
            animated: gate.animated
        }
    }
}
