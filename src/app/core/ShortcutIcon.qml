pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// An icon tile: the icon in navy on the pale tint, 40 x 40.
Rectangle {
    id: root
    property string icon

    implicitWidth: 40
    implicitHeight: 40
    radius: 12
    color: Theme.pale

    QvIcon {
        anchors.centerIn: parent
        name: root.icon
        size: 20
        color: Theme.brandNavy
    }
}
