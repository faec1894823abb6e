import QtQuick
import QtQuick.Controls.Basic

// Stands for the home gate until it is built.
Page {
    objectName: "homePlaceholder"
    Label {
        anchors.centerIn: parent
        text: "Quorvel"
    }
}
