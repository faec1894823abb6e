import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Shown when this version is no longer supported; there is no way back.
Page {
    id: page
    required property QtObject pageState  // UpdatePageState

    ColumnLayout {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        spacing: 0

        Item {
            // the mascot's place
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
        }
        Item { Layout.preferredHeight: 28 }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 26
            font.bold: true
            text: "C'è una nuova versione"
        }
        Item { Layout.preferredHeight: 10 }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.5
            opacity: 0.75
            text: "Questa versione dell'app non è più supportata. Aggiornala per continuare: ci vuole un minuto."
        }
        Item { Layout.preferredHeight: 28 }
        Button {
            objectName: "updateButton"
            Layout.fillWidth: true
            text: "Aggiorna l'app"
            enabled: page.pageState.canUpdate
            onClicked: page.pageState.openStore()
        }
    }
}
