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
    PageLife {
        page: gate
        pageState: gate.pageState
    }

    // Only the face shown is made: the shell's first frame should not carry the others.
    Repeater {
        model: gate.pageState.face === HomeGateState.Loading ? 1 : 0
        delegate: SplashPage {
            width: gate.width
            height: gate.height
        }
    }

    Repeater {
        model: gate.pageState.face === HomeGateState.Error ? 1 : 0
        delegate: Column {
            objectName: "gateError"
            anchors.centerIn: gate
            width: Math.min(gate.width - 48, 420)
            spacing: 18
            Text {
                width: parent.width
                text: gate.pageState.errorText
                textFormat: Text.PlainText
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
    }

    Repeater {
        model: gate.pageState.face === HomeGateState.NoSite ? 1 : 0
        delegate: Column {
            objectName: "gateNoSite"
            anchors.centerIn: gate
            width: Math.min(gate.width - 48, 420)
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
    }

    Repeater {
        model: gate.pageState.face === HomeGateState.Picker ? 1 : 0
        delegate: SitePicker {
            width: gate.width
            height: gate.height
            sites: gate.pageState.pickerSites
            onPicked: siteId => gate.pageState.pick(siteId)
        }
    }

    // One shell per site: another site makes a new one. The shell sits in a Loader that drops it
    // as soon as its row goes: that ends every binding under the old shell at once (a dropped
    // Repeater row keeps its nested pages bound until they are deleted, after the old state).
    Repeater {
        model: gate.pageState.shell ? [gate.pageState.shell] : []
        delegate: Loader {
            id: shellLoader
            required property HomeShellState modelData
            width: gate.width
            height: gate.height
            Component.onCompleted: shellLoader.setSource("HomeShell.qml", {"pageState": shellLoader.modelData, "animated": gate.animated})
            Component.onDestruction: shellLoader.active = false
        }
    }
}
