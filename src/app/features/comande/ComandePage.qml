pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Comande": the open tickets as cards in masonry columns, oldest first; a ring while the first
// read runs, a message with "Riprova" when it failed or found nothing.
Rectangle {
    id: page
    objectName: "comandePage"
    required property ComandePageState pageState
    property bool animated: true
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    Binding {
        target: page.pageState
        property: "width"
        value: page.width
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Comande"
        trailing: AbstractButton {
            id: printersButton
            objectName: "printersButton"
            implicitWidth: 40
            implicitHeight: 40
            hoverEnabled: true
            Accessible.name: "Stampanti"
            ToolTip.visible: printersButton.hovered
            ToolTip.text: "Stampanti"
            ToolTip.delay: 500
            onClicked: page.pageState.openPrinters()
            background: Rectangle {
                radius: 20
                color: Theme.tint(Theme.white, printersButton.down ? 0.2 : printersButton.hovered ? 0.12 : 0)
            }
            contentItem: Item {
                QvIcon {
                    anchors.centerIn: parent
                    name: "print"
                    color: Theme.white
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        QvProgressRing {
            objectName: "comandeLoading"
            anchors.centerIn: parent
            visible: page.pageState.face === ComandePageState.Loading
            size: 36
            strokeWidth: 3
        }

        QvEmpty {
            objectName: "comandeMessage"
            visible: page.pageState.face === ComandePageState.Failed || page.pageState.face === ComandePageState.Empty
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            message: page.pageState.message
            actionText: "Riprova"
            animated: page.animated && visible
            onActionClicked: page.pageState.retry()
        }

        QvRefreshable {
            objectName: "comandeList"
            anchors.fill: parent
            visible: page.pageState.face === ComandePageState.List
            flickable: list
            refreshing: page.pageState.refreshing
            onRefresh: page.pageState.refresh()

            Flickable {
                id: list
                objectName: "comandeFlick"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: cards.implicitHeight + 24 + page.bottomInset
                boundsBehavior: Flickable.DragOverBounds

                ComandeMasonry {
                    id: cards
                    x: 12
                    y: 12
                    width: list.width - 24
                    columns: page.pageState.columnCount
                    gap: 12
                    viewTop: list.contentY - cards.y
                    viewHeight: list.height

                    Repeater {
                        model: page.pageState.cards

                        KitchenTicketCard {
                            pageState: page.pageState
                        }
                    }
                }
            }
        }
    }
}
