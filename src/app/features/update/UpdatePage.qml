pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quorvel

// Shown when this version is no longer supported; there is no way back.
Rectangle {
    id: page
    required property UpdatePageState pageState
    property bool animated: true

    color: Theme.cream

    ColumnLayout {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        spacing: 0

        Mascot {
            Layout.alignment: Qt.AlignHCenter
            size: 96
            animated: page.animated
        }
        Item { Layout.preferredHeight: 28 }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Theme.display(26).font
            color: Theme.ink
            text: "C'è una nuova versione"
        }
        Item { Layout.preferredHeight: 10 }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.5
            font: Theme.bodyLarge.font
            color: Theme.muted
            text: "Questa versione dell'app non è più supportata. Aggiornala per continuare: ci vuole un minuto."
        }
        Item { Layout.preferredHeight: 28 }
        QvButton {
            objectName: "updateButton"
            Layout.fillWidth: true
            iconName: "system_update"
            text: "Aggiorna l'app"
            enabled: page.pageState.canUpdate
            onClicked: page.pageState.openStore()
        }
    }
}
