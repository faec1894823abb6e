import QtQuick

// One rectangle on the page's background, floating up and down without end.
Rectangle {
    color: "#FDFBF7"

    Rectangle {
        width: 116
        height: 116
        radius: 32
        color: "#FFC53D"
        x: (parent.width - width) / 2

        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { from: 120; to: 114; duration: 3200; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 114; to: 120; duration: 3200; easing.type: Easing.InOutQuad }
        }
    }
}
