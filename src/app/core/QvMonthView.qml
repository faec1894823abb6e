pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The month grid of the date pickers, drawn from a QvMonthGrid model.
Column {
    id: root
    required property QvMonthGrid model
    readonly property real cell: Math.floor(root.width / 7)

    spacing: 4

    Item {
        width: root.width
        height: 40

        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: 8
            text: root.model.monthLabel
            textFormat: Text.PlainText
            font: Theme.titleMedium.font
            color: Theme.ink
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Repeater {
                model: [{ icon: "chevron_left", next: false }, { icon: "chevron_right", next: true }]

                QvPressable {
                    id: arrow
                    required property var modelData
                    enabled: arrow.modelData.next ? root.model.canNext : root.model.canPrev
                    implicitWidth: 36
                    implicitHeight: 36
                    ringRadius: 18
                    onClicked: arrow.modelData.next ? root.model.nextMonth() : root.model.prevMonth()
                    background: Rectangle {
                        radius: 18
                        color: Theme.tint(Theme.brandNavy, arrow.down ? 0.12 : arrow.hovered ? 0.06 : 0)
                    }
                    contentItem: QvIcon {
                        name: arrow.modelData.icon
                        size: 22
                        color: arrow.enabled ? Theme.brandNavy : Theme.disabledText
                    }
                }
            }
        }
    }

    Grid {
        columns: 7

        Repeater {
            model: root.model.weekdays
            Text {
                required property string modelData
                width: root.cell
                height: 28
                text: modelData
                textFormat: Text.PlainText
                font: Theme.text(12, 700).font
                color: Theme.muted
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        Repeater {
            model: root.model.cells

            QvPressable {
                id: day
                required property var modelData
                readonly property bool blank: day.modelData.day === 0
                width: root.cell
                height: Math.min(root.cell, 40)
                enabled: !day.blank && day.modelData.enabled
                // Inside the cell: the days of a week touch.
                ringOffset: -1
                ringRadius: Math.min(day.width, day.height) / 2
                onClicked: root.model.pick(day.modelData.day)

                background: Item {
                    Rectangle {
                        visible: !day.blank && day.modelData.inRange === true
                        anchors.fill: parent
                        anchors.topMargin: 2
                        anchors.bottomMargin: 2
                        color: Theme.tint(Theme.brandNavy, 0.1)
                    }
                    Rectangle {
                        visible: !day.blank && (day.modelData.bandRight === true || day.modelData.bandLeft === true)
                        x: day.modelData.bandRight === true ? parent.width / 2 : 0
                        width: parent.width / 2
                        height: parent.height - 4
                        y: 2
                        color: Theme.tint(Theme.brandNavy, 0.1)
                    }
                    Rectangle {
                        visible: !day.blank
                        width: Math.min(parent.width, parent.height) - 2
                        height: width
                        radius: width / 2
                        anchors.centerIn: parent
                        color: Theme.dayFill(day.modelData.selected === true)
                        border.width: day.modelData.ring === true ? 1 : 0
                        border.color: Theme.brandNavy

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.tint(Theme.brandNavy, day.down ? 0.12 : day.hovered ? 0.06 : 0)
                        }
                    }
                }
                contentItem: Text {
                    text: day.blank ? "" : day.modelData.day
                    textFormat: Text.PlainText
                    font: Theme.text(14, day.modelData.selected === true ? 700 : 500).font
                    color: Theme.dayText(day.modelData.selected === true, day.enabled)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
