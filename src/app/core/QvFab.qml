pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The extended floating button: icon and label on amber, with a soft shadow. It moves up while
// the snack bar would cover it.
QvPressable {
    id: root
    property string iconName: "add"
    readonly property real lift: Qv.fabLift(root.parent ? root.parent.mapToItem(null, root.x, root.y, root.width, root.height)
                                                        : Qt.rect(0, 0, 0, 0), Qv.snackArea)

    transform: Translate {
        y: -root.lift
        Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }

    implicitHeight: 56
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 16
    rightPadding: 20
    ringRadius: 16
    font: Theme.text(15, 700).font

    background: Item {
        QvShadow {
            radius: 16
            blur: 10
            offsetY: 3
            color: Theme.tint(Theme.brandNavy, 0.25)
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.buttonFill("filled", root.enabled)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.tint(Theme.ink, root.down ? 0.12 : root.hovered ? 0.06 : 0)
            }
        }
    }
    contentItem: Row {
        spacing: 10
        QvIcon {
            name: root.iconName
            size: 22
            color: Theme.buttonText("filled", root.enabled)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: Theme.buttonText("filled", root.enabled)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
