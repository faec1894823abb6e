pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A card of the management's lists: an optional round initial, the title (grey when the
// service or operator is off), the subtitle and a chevron; the whole card opens its sheet.
QvPressable {
    id: card
    property string title
    property string subtitle
    property bool active: true
    // Empty: no avatar.
    property string initial: ""
    property color avatarFill: Theme.pale

    implicitHeight: Math.max(texts.implicitHeight, 40) + 28
    ringRadius: Theme.cardRadius
    padding: 0

    background: QvCard {
        padding: 0
    }
    contentItem: Item {  // qmllint disable deferred-property-id
        Rectangle {
            id: avatar
            objectName: "avatar"
            visible: card.initial !== ""
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: card.avatarFill
            Text {
                anchors.centerIn: parent
                text: card.initial
                textFormat: Text.PlainText
                font: Theme.text(16, 700).font
                color: Theme.brandNavy
            }
        }
        Column {
            id: texts
            anchors.left: avatar.visible ? avatar.right : parent.left
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.text(15, 700).font
                color: card.active ? Theme.ink : Theme.muted
            }
            Text {
                width: parent.width
                text: card.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: Theme.bodyMedium.font
                color: Theme.muted
            }
        }
        QvIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: Theme.muted
        }
    }
}
