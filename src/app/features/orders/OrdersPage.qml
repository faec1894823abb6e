pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Ordini": the tabs "Bacheca", "Produzione" and "Catalogo", the day bar over the first two,
// and the floating button of the shown tab.
Rectangle {
    id: page
    objectName: "ordersPage"
    required property OrdersPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Ordini"
        bottomElement: QvSegmented {
            objectName: "ordersTabs"
            width: Math.min(parent ? parent.width : 360, 420)
            options: ["Bacheca", "Produzione", "Catalogo"]
            currentIndex: page.pageState.tab
            onActivated: index => page.pageState.tab = index
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        OrdersDayBar {
            id: dayBar
            objectName: "dayBar"
            visible: page.pageState.tab < 2
            x: 16
            y: 12
            width: body.width - 32
            pageState: page.pageState
        }
        OrdersBoard {
            objectName: "boardTab"
            visible: page.pageState.tab === 0
            anchors.top: dayBar.bottom
            anchors.bottom: parent.bottom
            width: body.width
            pageState: page.pageState
            animated: page.animated
        }
        OrdersProduction {
            objectName: "productionTab"
            visible: page.pageState.tab === 1
            anchors.top: dayBar.bottom
            anchors.bottom: parent.bottom
            width: body.width
            pageState: page.pageState
            animated: page.animated
        }
        OrdersCatalog {
            objectName: "catalogTab"
            visible: page.pageState.tab === 2
            anchors.fill: parent
            pageState: page.pageState
            animated: page.animated
        }
        QvFab {
            objectName: "ordersFab"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            iconName: page.pageState.fabIcon
            text: page.pageState.fabLabel
            onClicked: page.pageState.fabClicked()
        }
    }
}
