pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A white card with the theme's soft navy shadow. Children go inside; `padding` around them.
Item {
    id: root
    default property alias content: inner.data
    property real padding: 16
    property color color: Theme.white

    implicitWidth: inner.childrenRect.width + 2 * root.padding
    implicitHeight: inner.childrenRect.height + 2 * root.padding

    QvShadow {
        radius: Theme.cardRadius
        blur: 6
        offsetY: Theme.cardElevation
        color: Theme.cardShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: root.color
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
