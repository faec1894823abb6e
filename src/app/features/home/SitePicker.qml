pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "I tuoi siti": one card per site; a tap chooses it.
Item {
    id: picker
    objectName: "sitePicker"
    property var sites: []
    signal picked(string siteId)

    QvHeader {
        id: header
        width: parent.width
        title: "I tuoi siti"
        back: false
    }
    Flickable {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: list.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        QvCentered {
            x: 16
            width: parent.width - 32
            height: list.height + 40
            maxWidth: 640
            Column {
                id: list
                y: 20
                width: parent.width
                spacing: 12
                Repeater {
                    model: picker.sites
                    delegate: QvPressable {
                        id: card
                        required property var modelData
                        objectName: "siteCard_" + card.modelData.id
                        width: list.width
                        implicitHeight: cardBody.implicitHeight
                        ringRadius: Theme.cardRadius
                        onClicked: picker.picked(card.modelData.id)
                        contentItem: Item {}
                        QvCard {
                            id: cardBody
                            width: card.width
                            color: card.hovered ? Theme.pale : Theme.white
                            Row {
                                width: list.width - 32
                                spacing: 12
                                Column {
                                    width: parent.width - 36
                                    spacing: 3
                                    Text {
                                        width: parent.width
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        font: Theme.text(16, 700).font
                                        color: Theme.ink
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        width: parent.width
                                        text: card.modelData.subtitle
                                        textFormat: Text.PlainText
                                        font: Theme.bodyMedium.font
                                        color: Theme.muted
                                        elide: Text.ElideRight
                                    }
                                }
                                QvIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron_right"
                                    color: Theme.muted
                                }
                            }
                        }
                        background: Item {}
                    }
                }
            }
        }
    }
}
