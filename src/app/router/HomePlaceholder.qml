import QtQuick
import Quorvel

// Stands for the home gate until it is built.
Rectangle {
    objectName: "homePlaceholder"
    color: Theme.cream
    Text {
        anchors.centerIn: parent
        text: "Quorvel"
        font: Theme.display(28, Theme.brandNavy).font
        color: Theme.brandNavy
    }
}
