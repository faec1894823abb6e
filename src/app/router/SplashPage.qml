import QtQuick
import Quorvel

// While the stored session is read.
Rectangle {
    color: Theme.cream
    QvProgressRing {
        anchors.centerIn: parent
        size: 36
        strokeWidth: 3.5
    }
}
