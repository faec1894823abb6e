pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A drop-down drawn like the kit's fields: its label, the chosen entry, and a list to pick from.
QvPressable {
    id: root
    property string label: ""
    property var options: []
    property int currentIndex: 0
    signal activated(int index)

    implicitHeight: 56
    implicitWidth: 160
    ringRadius: 12
    Accessible.name: root.label

    background: Rectangle {
        radius: 12
        color: Theme.white
        border.width: 1
        border.color: root.activeFocus || chooser.opened ? Theme.brandNavy : Theme.line
    }
    contentItem: Item {
        Text {
            x: 14
            y: 7
            width: parent.width - 48
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.bodySmall.font
            color: Theme.muted
        }
        Text {
            objectName: "choice"
            x: 14
            y: 25
            width: parent.width - 48
            text: root.options && root.currentIndex >= 0 && root.currentIndex < root.options.length ? root.options[root.currentIndex] : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Theme.inputText.font
            color: Theme.ink
        }
        QvIcon {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            color: Theme.muted
        }
    }
    onClicked: chooser.open()

    Popup {
        id: chooser
        y: root.height + 4
        width: Math.max(root.width, 200)
        height: Math.min(entries.contentHeight + 12, 320)
        padding: 6
        background: Rectangle {
            radius: 12
            color: Theme.white
            border.width: 1
            border.color: Theme.line
        }
        contentItem: ListView {  // qmllint disable deferred-property-id
            id: entries
            clip: true
            model: root.options
            delegate: QvPressable {
                id: entry
                required property var modelData
                required property int index
                width: entries.width
                implicitHeight: 44
                ringRadius: 8
                background: Rectangle {
                    radius: 8
                    color: Theme.tint(Theme.brandNavy, entry.index === root.currentIndex ? 0.10 : entry.hovered ? 0.05 : 0)
                }
                contentItem: Text {
                    leftPadding: 10
                    verticalAlignment: Text.AlignVCenter
                    text: entry.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.inputText.font
                    color: Theme.ink
                }
                onClicked: {
                    chooser.close();
                    root.activated(entry.index);
                }
            }
        }
    }
}
