pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A spinning ring; with `progress` between 0 and 1 it stands still and shows that much arc.
Item {
    id: root
    property real size: 22
    property real strokeWidth: 2.5
    property color color: Theme.brandNavy
    property real progress: -1
    readonly property bool spinning: root.progress < 0

    implicitWidth: root.size
    implicitHeight: root.size

    QvArc {
        anchors.fill: parent
        strokeWidth: root.strokeWidth
        color: root.color
        startAngle: -90
        sweepAngle: root.spinning ? 270 : 360 * Math.max(0.02, Math.min(1, root.progress))

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.spinning && root.visible
        }
    }
}
