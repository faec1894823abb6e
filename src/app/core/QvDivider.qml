pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

Rectangle {
    implicitWidth: parent ? parent.width : 0
    implicitHeight: Theme.dividerThickness
    color: Theme.line
}
