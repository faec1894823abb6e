import QtQuick
import QtQuick.Controls.Basic

// Stands for the login screen until it is built.
Page {
    objectName: "loginPlaceholder"
    Label {
        anchors.centerIn: parent
        text: "Accedi"
    }
}
