pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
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

    Shape {
        id: shape
        anchors.fill: parent
        antialiasing: true
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: (root.size - root.strokeWidth) / 2
                radiusY: (root.size - root.strokeWidth) / 2
                startAngle: -90
                sweepAngle: root.spinning ? 270 : 360 * Math.max(0.02, Math.min(1, root.progress))
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.spinning && root.visible
        }
    }
}
