pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The theme's buttons. kind: "filled" (amber; 52 high, meant to fill its column), "tonal" (a
// light navy tint), "outlined" or "text". `compact` gives the filled button its 64 x 44 minimum
// instead. An `accent` colour replaces the amber of a filled button (white text) and the navy
// of the others. While `busy` the label gives way to a small ring (the caller disables the
// button too).
QvPressable {
    id: root
    property string kind: "filled"
    property bool compact: false
    property bool busy: false
    property string iconName: ""
    property bool destructive: false
    property color accent: "transparent"

    readonly property bool filled: root.kind === "filled"
    readonly property color tone: Theme.buttonText(root.kind, root.enabled, root.destructive, root.accent)

    font: root.filled ? Theme.filledButtonText.font : Theme.textButtonText.font
    implicitHeight: root.filled ? (root.compact ? Theme.compactButtonMinHeight : Theme.filledButtonHeight) : Theme.buttonHeight
    implicitWidth: Math.max(root.compact ? Theme.compactButtonMinWidth : 0, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: root.kind === "text" ? 12 : 20
    rightPadding: root.kind === "text" ? 12 : 20
    ringRadius: root.filled ? Theme.filledButtonRadius : Theme.outlinedButtonRadius

    background: Rectangle {
        radius: root.filled ? Theme.filledButtonRadius : Theme.outlinedButtonRadius
        color: Theme.buttonFill(root.kind, root.enabled, root.accent)
        border.width: root.kind === "outlined" ? 1 : 0
        border.color: Theme.buttonBorder(root.kind, root.enabled)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.tint(root.tone, root.down ? 0.12 : root.hovered ? 0.08 : 0)
        }
    }

    // The label's id sizes the content: made at once rather than deferred, which costs nothing here.
    contentItem: Item {  // qmllint disable deferred-property-id
        implicitWidth: root.busy ? 22 : label.implicitWidth
        implicitHeight: Math.max(22, label.implicitHeight)

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 8
            visible: !root.busy

            QvIcon {
                name: root.iconName
                size: 18
                color: root.tone
                visible: root.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.tone
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        QvProgressRing {
            anchors.centerIn: parent
            visible: root.busy
            size: 22
            strokeWidth: 2.5
            color: root.filled ? Theme.ink : Theme.brandNavy
        }
    }
}
