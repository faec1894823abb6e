pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Ordini al tavolo": the room map and the table orders, side by side (5 to 4) from 900 pixels
// wide, else as the tabs "Mappa" and "Comande".
Rectangle {
    id: page
    objectName: "tavoliPage"
    required property TavoliPageState pageState
    property bool animated: true

    color: Theme.cream

    Binding {
        target: page.pageState
        property: "width"
        value: page.width
    }

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Ordini al tavolo"
        trailing: AbstractButton {
            id: printers
            objectName: "printersButton"
            implicitWidth: 40
            implicitHeight: 40
            hoverEnabled: true
            Accessible.name: "Stampanti"
            ToolTip.visible: printers.hovered
            ToolTip.text: "Stampanti"
            ToolTip.delay: 500
            onClicked: page.pageState.openPrinters()
            background: Rectangle {
                radius: 20
                color: Theme.tint(Theme.white, printers.down ? 0.2 : printers.hovered ? 0.12 : 0)
            }
            contentItem: Item {
                QvIcon {
                    anchors.centerIn: parent
                    name: "print"
                    color: Theme.white
                }
            }
        }
        bottomElement: QvSegmented {
            objectName: "tavoliTabs"
            visible: !page.pageState.wide
            width: Math.min(parent ? parent.width : 320, 360)
            height: page.pageState.wide ? 0 : implicitHeight
            options: ["Mappa", "Comande"]
            currentIndex: page.pageState.tab
            onActivated: index => page.pageState.tab = index
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        TavoliMapPane {
            id: mapPane
            objectName: "mapPane"
            width: page.pageState.wide ? Math.round((body.width - 1) * 5 / 9) : body.width
            height: body.height
            visible: page.pageState.wide || page.pageState.tab === 0
            pageState: page.pageState
            animated: page.animated
        }
        Rectangle {
            objectName: "paneDivider"
            visible: page.pageState.wide
            x: mapPane.width
            width: 1
            height: body.height
            color: Theme.line
        }
        TavoliOrdersPane {
            objectName: "ordersPane"
            x: page.pageState.wide ? mapPane.width + 1 : 0
            width: page.pageState.wide ? body.width - mapPane.width - 1 : body.width
            height: body.height
            visible: page.pageState.wide || page.pageState.tab === 1
            pageState: page.pageState
            animated: page.animated
        }
    }
}
