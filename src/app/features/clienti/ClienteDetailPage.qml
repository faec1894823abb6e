pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One customer: phone, e-mail and note, the WhatsApp and e-mail shortcuts, then the history.
// The pencil and the bin act on the loaded card.
Rectangle {
    id: page
    objectName: "clienteDetailPage"
    required property ClienteDetailPageState pageState
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
        trailing: Row {
            visible: page.pageState.loaded
            HeaderIcon {
                objectName: "editCustomer"
                iconName: "edit"
                tip: "Modifica i dati"
                onClicked: page.pageState.edit()
            }
            HeaderIcon {
                objectName: "deleteCustomer"
                iconName: "delete_outline"
                tip: "Elimina la scheda"
                onClicked: page.pageState.remove()
            }
        }
    }

    Item {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        QvProgressRing {
            visible: page.pageState.view === "progress"
            anchors.centerIn: parent
        }
        Text {
            objectName: "detailError"
            visible: page.pageState.view === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.pageState.errorText
            textFormat: Text.PlainText
            font: Theme.text(15).font
            color: Theme.ink
        }

        Flickable {
            id: scroller
            objectName: "detailScroller"
            visible: page.pageState.view === "card"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height + 32 + page.bottomInset
            clip: true

            Column {
                id: column
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(scroller.width - 32, 760)
                spacing: 8

                Repeater {
                    model: page.pageState.infoRows
                    Item {
                        id: info
                        required property var modelData
                        width: column.width
                        height: Math.max(infoIcon.height, infoText.implicitHeight)
                        QvIcon {
                            id: infoIcon
                            name: info.modelData.icon
                            size: 18
                            color: Theme.muted
                        }
                        Text {
                            id: infoText
                            objectName: "info_" + info.modelData.icon
                            anchors.left: infoIcon.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            text: info.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Theme.text(15).font
                            color: Theme.ink
                        }
                    }
                }

                Flow {
                    id: shortcuts
                    objectName: "contactActions"
                    visible: page.pageState.contacts.any
                    width: parent.width
                    topPadding: 4
                    spacing: 8
                    QvButton {
                        objectName: "whatsappShortcut"
                        visible: page.pageState.contacts.whatsapp
                        kind: "outlined"
                        iconName: "chat_bubble_outline"
                        text: "WhatsApp"
                        onClicked: page.pageState.contacts.openWhatsapp()
                    }
                    QvButton {
                        objectName: "emailShortcut"
                        visible: page.pageState.contacts.email
                        kind: "outlined"
                        iconName: "mail_outline"
                        text: "Email"
                        onClicked: page.pageState.contacts.openEmail()
                    }
                }

                Item { width: 1; height: 8 }
                QvEyebrow {
                    width: parent.width
                    topPadding: 0
                    text: "Storico"
                }
                Text {
                    objectName: "noHistory"
                    visible: page.pageState.timeline.length === 0
                    text: "Ancora nessuna interazione."
                    font: Theme.text(14).font
                    color: Theme.muted
                }
                Repeater {
                    model: page.pageState.timeline
                    QvCard {
                        id: item
                        required property var modelData
                        width: column.width
                        height: Math.max(56, itemLines.implicitHeight + 24)
                        padding: 0
                        QvIcon {
                            id: kindIcon
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: item.modelData.icon
                            color: Theme.brandNavy
                        }
                        Column {
                            id: itemLines
                            anchors.left: kindIcon.right
                            anchors.leftMargin: 14
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                width: parent.width
                                text: item.modelData.title
                                textFormat: Text.PlainText
                                font: Theme.text(15, 600).font
                                color: Theme.ink
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Text {
                                width: parent.width
                                text: item.modelData.subtitle
                                textFormat: Text.PlainText
                                font: Theme.text(13.5).font
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }
    }

    // An icon of the header with its tooltip.
    component HeaderIcon: AbstractButton {
        id: button
        property string iconName
        property string tip
        implicitWidth: 40
        implicitHeight: 40
        hoverEnabled: true
        Accessible.name: button.tip
        ToolTip.visible: button.hovered
        ToolTip.text: button.tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: 20
            color: Theme.tint(Theme.white, button.down ? 0.2 : button.hovered ? 0.12 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: button.iconName
                color: Theme.white
            }
        }
    }
}
