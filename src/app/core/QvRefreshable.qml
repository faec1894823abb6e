pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Pull-to-refresh around a Flickable (a child of this item): drag it down past its top, with
// a finger or the mouse, or press F5. `refresh` asks for the reload; bind `refreshing` to it.
Item {
    id: root
    required property Flickable flickable
    property alias refreshing: gesture.refreshing
    default property alias content: holder.data
    signal refresh()

    QvRefreshGesture {
        id: gesture
        onRefresh: root.refresh()
    }

    Connections {
        target: root.flickable
        function onContentYChanged() {
            if (root.flickable.dragging)
                gesture.drag(root.flickable.originY - root.flickable.contentY);
        }
        function onDraggingChanged() {
            if (!root.flickable.dragging)
                gesture.release();
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: root.visible
        onActivated: gesture.request()
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        id: indicator
        width: 40
        height: 40
        radius: 20
        color: Theme.white
        anchors.horizontalCenter: parent.horizontalCenter
        y: gesture.refreshing ? 16 : Math.min(gesture.pull, gesture.threshold) * 0.8 - 40
        visible: gesture.indicatorVisible
        z: 10

        QvShadow {
            radius: 20
            blur: 8
            offsetY: 2
        }
        QvProgressRing {
            anchors.centerIn: parent
            size: 24
            strokeWidth: 2.5
            progress: gesture.refreshing ? -1 : gesture.progress
            opacity: gesture.refreshing || gesture.armed ? 1 : 0.6
        }
    }
}
