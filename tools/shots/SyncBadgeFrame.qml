pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The top of a shell's content area with the sync badge over its top right corner.
Rectangle {
    id: frame
    required property SyncBadgeState badgeState
    color: Theme.cream

    QvHeader {
        id: header
        width: parent.width
        title: "Tavoli"
        subtitle: "Trattoria da Giulia"
    }
    Text {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.margins: 20
        text: "Sala · 8 tavoli"
        font: Theme.titleMedium.font
        color: Theme.ink
    }
    SyncBadge {
        badgeState: frame.badgeState
        anchors.top: header.bottom
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.rightMargin: 12
    }
}
