pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Keeps its content at most `maxWidth` wide (the theme's column of content unless told),
// at the top centre of the space it is given.
Item {
    id: root
    property real maxWidth: Theme.contentMaxWidth
    default property alias content: holder.data

    implicitWidth: Math.min(root.maxWidth, holder.childrenRect.width)
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxWidth)
    }
}
