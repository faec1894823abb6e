pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A customer or a contact: the badge with the first letter, the name, one line under it and
// "Chiama" when there is a number.
QvCard {
    id: root
    property string badge
    property string name
    property string detail
    property bool canCall: false
    signal call()

    height: 68
    padding: 0

    Rectangle {
        id: badgeCircle
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 42
        height: 42
        radius: 21
        color: Theme.pale
        Text {
            anchors.centerIn: parent
            text: root.badge
            textFormat: Text.PlainText
            font: Theme.text(17, 700).font
            color: Theme.brandNavy
        }
    }
    Column {
        anchors.left: badgeCircle.right
        anchors.leftMargin: 14
        anchors.right: callButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            font: Theme.text(15, 700).font
            color: Theme.ink
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: root.detail
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.muted
            elide: Text.ElideRight
        }
    }
    MailIconButton {
        id: callButton
        objectName: "voceDial"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: root.canCall
        width: root.canCall ? 40 : 0
        light: true
        tint: Theme.statusGreen
        iconName: "call"
        tip: "Chiama"
        onClicked: root.call()
    }
}
