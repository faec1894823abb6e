pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// An empty tab: its icon large and light, the explanation under it.
Item {
    id: root
    property string iconName
    property string message

    Column {
        anchors.centerIn: parent
        width: Math.min(root.width - 64, 460)
        spacing: 16
        QvIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            size: 54
            color: Theme.disabledText
        }
        Text {
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.5
            font: Theme.bodyMedium.font
            color: Theme.muted
        }
    }
}
