pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The end of a dashboard with the account block, as a user scrolls down to it.
Rectangle {
    id: frame
    required property AccountSectionState pageState
    color: Theme.cream

    QvHeader {
        id: header
        width: parent.width
        title: "Bottega Anna"
        subtitle: "Via Roma 12, Bologna"
    }
    Flickable {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 720)
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: column.implicitHeight + 24
        clip: true

        Column {
            id: column
            x: 16
            width: parent.width - 32
            AccountSection { pageState: frame.pageState }
        }
    }
}
