pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvel

// The keyboard's focus ring of a control: a line in the theme's focus colour `offset` outside
// the control's edge (negative: inside it), following its corners. It shows only while the
// keyboard put the focus there, as desktop toolkits do (a click never shows it), and scrolls
// the control into view when it does.
Rectangle {
    id: ring
    objectName: "focusRing"
    required property T.Control control
    property real offset: 2
    property real controlRadius: 0
    property bool dark: false

    readonly property real spread: ring.offset + Theme.focusRingWidth

    anchors.fill: parent
    anchors.margins: -ring.spread
    radius: ring.controlRadius > 0 ? Math.max(0, ring.controlRadius + ring.spread) : 0
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing(ring.dark)
    visible: Qv.showsFocusRing(ring.control.activeFocus, ring.control.focusReason)
    onVisibleChanged: {
        if (ring.visible)
            Qv.reveal(ring.control, 8);
    }
}
