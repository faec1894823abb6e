pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A tappable line of a form that opens a picker: an icon, the text, and a clear button at the
// end while a value is set.
Item {
    id: line
    property string iconName: "event"
    property string text
    property bool clearable: false
    signal picked()
    signal cleared()

    implicitHeight: Theme.inputHeight
    width: parent ? parent.width : 0

    Rectangle {
        anchors.fill: parent
        radius: Theme.inputRadius
        color: Theme.white
        border.width: Theme.inputBorderWidth
        border.color: Theme.line
    }
    QvPressable {
        objectName: "choicePick"
        anchors.fill: parent
        ringRadius: Theme.inputRadius
        enabled: line.enabled
        onClicked: line.picked()
    }
    QvIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        name: line.iconName
        size: 20
        color: Theme.brandNavy
    }
    Text {
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: line.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.bodyMedium.font
        color: Theme.ink
    }
    QvPressable {
        id: clear
        objectName: "choiceClear"
        visible: line.clearable
        enabled: line.enabled
        width: 40
        height: 40
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        ringRadius: 20
        onClicked: line.cleared()
        contentItem: QvIcon {
            name: "close"
            size: 18
            color: Theme.muted
        }
    }
}
