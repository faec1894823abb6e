pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One table on the plan: 54 by 54 in its state's colours, its label and under it the seats or
// the open total; the "CONTO" badge over the top-left corner while the bill is asked for.
AbstractButton {
    id: chip
    property string label
    property string secondLine
    property real cornerRadius: 10
    property color border
    property color fill
    property bool bill: false

    width: 54
    height: 54
    hoverEnabled: true
    Accessible.name: "Tavolo " + chip.label

    background: Item {
        QvShadow {
            radius: chip.cornerRadius
            blur: 4
            offsetY: 1
        }
        Rectangle {
            anchors.fill: parent
            radius: chip.cornerRadius
            color: chip.fill
            border.width: 2
            border.color: chip.border
        }
        Rectangle {
            anchors.fill: parent
            visible: chip.down || chip.hovered
            radius: chip.cornerRadius
            color: Theme.tint(Theme.ink, chip.down ? 0.10 : 0.05)
        }
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            width: chip.width - 8
            spacing: 0
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.text(14, 800).font
                color: Theme.ink
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: chip.secondLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.text(10, 600).font
                color: Theme.muted
            }
        }
    }

    Rectangle {
        objectName: "billBadge"
        visible: chip.bill
        x: -8
        y: -8
        width: badgeText.implicitWidth + 10
        height: badgeText.implicitHeight + 4
        radius: height / 2
        color: Theme.errorRed
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: "CONTO"
            font: Theme.text(9, 800).font
            color: Theme.white
        }
    }
}
