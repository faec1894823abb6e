pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The mascot: an amber rounded square with two navy eyes that floats up and down and blinks
// once every 3.8 s. `animated` off holds it still (pictures of screens).
Item {
    id: root
    property real size: 96
    property bool animated: true

    // The float's eased value (0..1) and the blink cycle's position (0..1).
    property real floatValue
    property real blinkValue
    readonly property real openness: Qv.eyeOpenness(root.blinkValue)

    implicitWidth: root.size
    implicitHeight: root.size

    SequentialAnimation on floatValue {
        running: root.animated && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 3200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        NumberAnimation { from: 1; to: 0; duration: 3200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
    }
    NumberAnimation on blinkValue {
        running: root.animated && root.visible
        loops: Animation.Infinite
        from: 0
        to: 1
        duration: 3800
    }

    Item {
        id: body
        width: root.size
        height: root.size
        y: -6 * root.floatValue

        QvShadow {
            radius: 0.28 * root.size
            blur: 26
            offsetY: 10
            color: Theme.tint(Theme.amber, 0.4)
        }
        Rectangle {
            anchors.fill: parent
            radius: 0.28 * root.size
            color: Theme.amber
        }
        Row {
            anchors.centerIn: parent
            spacing: 0.15 * root.size

            Repeater {
                model: 2
                Rectangle {
                    width: 0.17 * root.size
                    height: 0.17 * root.size
                    radius: width / 2
                    color: Theme.brandNavy
                    transform: Scale {
                        origin.x: 0.085 * root.size
                        origin.y: 0.085 * root.size
                        yScale: root.openness
                    }
                }
            }
        }
    }
}
