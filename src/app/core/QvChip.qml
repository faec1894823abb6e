pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Choice, filter and action chips: white with a line border, navy with white text when
// selected (an action chip never is). No check mark. The caller keeps `selected`. With
// `accent: "amber"` (a filter row on the navy header) the selected chip is yellow instead.
QvPressable {
    id: root
    property string kind: "choice"
    property bool selected: false
    property string iconName: ""
    property string accent: ""
    readonly property bool shownSelected: Theme.chipShowsSelected(root.kind, root.selected)

    implicitHeight: 34
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: root.iconName !== "" ? 10 : 14
    rightPadding: 14
    ringRadius: Theme.chipRadius
    font: Theme.chipLabel.font

    background: Rectangle {
        radius: Theme.chipRadius
        color: Theme.chipFill(root.shownSelected, root.accent)
        border.width: 1
        border.color: Theme.chipBorder(root.shownSelected, root.accent)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.tint(Theme.chipText(root.shownSelected, root.accent), root.down ? 0.12 : root.hovered ? 0.06 : 0)
        }
    }
    contentItem: Row {
        spacing: 6
        QvIcon {
            visible: root.iconName !== ""
            name: root.iconName
            size: 18
            color: Theme.chipIcon(root.shownSelected, root.accent)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: Theme.chipText(root.shownSelected, root.accent)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
