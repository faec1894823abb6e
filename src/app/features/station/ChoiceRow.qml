pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One row of a choice list in a sheet: an icon, a title and an optional second line.
AbstractButton {
    id: row
    property string iconName: ""
    property string title: ""
    property string subtitle: ""

    implicitHeight: 60
    hoverEnabled: true

    background: Rectangle {
        radius: 12
        color: Theme.tint(Theme.brandNavy, row.down ? 0.10 : row.hovered ? 0.05 : 0)
    }
    contentItem: Item {}

    Rectangle {
        id: badge
        x: 8
        width: 40
        height: 40
        radius: 12
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.pale
        QvIcon {
            anchors.centerIn: parent
            name: row.iconName
            color: Theme.brandNavy
        }
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            font: Theme.text(15, 600).font
            color: Theme.ink
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            visible: row.subtitle !== ""
            text: row.subtitle
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.muted
            elide: Text.ElideRight
        }
    }
}
