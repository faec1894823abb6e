pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A soft shadow of a rounded box; put it behind the box, filling it.
QvSoftShadow {
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    z: -1
    radius: 0
    blur: 8
    offsetY: 2
    color: Theme.cardShadow
}
