pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A segmented control: one pill split into `options` (texts); the current one is amber.
Item {
    id: root
    property var options: []
    property int currentIndex: 0
    signal activated(int index)

    readonly property int count: root.options ? root.options.length : 0
    readonly property real pillRadius: height / 2

    implicitHeight: 40
    implicitWidth: segments.implicitWidth

    Row {
        id: segments
        anchors.fill: parent

        Repeater {
            model: root.options

            QvPressable {
                id: segment
                required property var modelData
                required property int index
                readonly property bool current: segment.index === root.currentIndex
                readonly property bool firstOne: segment.index === 0
                readonly property bool lastOne: segment.index === root.count - 1

                // Whole-pixel edges: at a fractional one the software renderer's clips leave a
                // seam between two segments, where the header shows through.
                width: root.width > 0 ? Math.round((segment.index + 1) * root.width / root.count) - Math.round(segment.index * root.width / root.count)
                                      : implicitWidth
                height: root.height
                implicitWidth: segment.implicitContentWidth + 32
                // Inside: the segments touch, and the ends follow the pill.
                ringOffset: -3
                ringRadius: segment.firstOne || segment.lastOne ? root.pillRadius : 0
                onClicked: root.activated(segment.index)

                background: Item {
                    clip: true
                    // Only the outer ends are rounded: the fill runs past the clipped edges.
                    Rectangle {
                        x: segment.firstOne ? 0 : -root.pillRadius
                        width: parent.width + (segment.firstOne ? 0 : root.pillRadius) + (segment.lastOne ? 0 : root.pillRadius)
                        height: parent.height
                        radius: root.pillRadius
                        color: Theme.segmentFill(segment.current)

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.tint(Theme.ink, segment.down ? 0.10 : segment.hovered ? 0.05 : 0)
                        }
                    }
                    Rectangle {
                        visible: !segment.lastOne
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: Theme.line
                    }
                }
                contentItem: Text {
                    text: segment.modelData
                    textFormat: Text.PlainText
                    font: Theme.segmentLabel.font
                    color: Theme.ink
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.pillRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }
}
