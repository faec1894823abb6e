pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The mascot: an amber rounded square with two navy eyes that floats up and down and blinks
// once every 3.8 s. `animated` off holds it still (pictures of screens). The motion is timed in
// C++ and reaches the scene only when its picture changes (see MascotMotion).
Item {
    id: root
    property real size: 96
    property bool animated: true

    implicitWidth: root.size
    implicitHeight: root.size

    MascotMotion {
        id: motion
        running: root.animated && root.visible
    }

    Item {
        id: body
        width: root.size
        height: root.size
        y: motion.lift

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
                        yScale: motion.openness
                    }
                }
            }
        }
    }
}
