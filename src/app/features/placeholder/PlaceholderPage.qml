pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Stands for a section whose screen is not in this version yet.
Rectangle {
    id: page
    objectName: "placeholderPage"
    required property string title
    required property string message
    property bool animated: true

    color: Theme.cream

    QvHeader {
        id: header
        width: parent.width
        title: page.title
    }
    QvEmpty {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: header.height / 2
        width: Math.min(parent.width - 48, 420)
        message: page.message
        animated: page.animated
    }
}
