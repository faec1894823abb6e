import QtQuick

// First page of the app until the router takes over.
Rectangle {
    color: "#FDFBF7"
    Text {
        anchors.centerIn: parent
        text: "Quorvel"
        color: "#17337F"
        font.pixelSize: 32
    }
}
