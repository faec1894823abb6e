pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// What every button, card and row of the kit that reacts to a press stands on: Return and
// Enter activate it as Space does, and its focus ring shows while the keyboard holds its focus.
// `ringRadius` follows the control's corners, `ringOffset` sets the ring outside its edge
// (negative: inside, for rows packed together or in a clipped list), `ringOnDark` for the header.
AbstractButton {
    id: root
    property real ringRadius: 0
    property real ringOffset: 2
    property bool ringOnDark: false

    hoverEnabled: true

    Keys.onPressed: event => {
        if (Qv.activates(event.key, event.modifiers, event.isAutoRepeat)) {
            event.accepted = true;
            root.clicked();
        }
    }

    QvFocusRing {
        z: 10
        control: root
        offset: root.ringOffset
        controlRadius: root.ringRadius
        dark: root.ringOnDark
    }
}
