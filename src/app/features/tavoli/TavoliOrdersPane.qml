pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The orders pane: "In corso" or a chosen day, then one card per order, newest first; pulling
// the list down reloads it.
Item {
    id: pane
    required property TavoliPageState pageState
    property bool animated: true

    Item {
        id: top
        x: 16
        y: 12
        width: pane.width - 32
        height: 40

        QvChip {
            objectName: "runningChip"
            anchors.verticalCenter: parent.verticalCenter
            text: "In corso"
            selected: pane.pageState.running
            onClicked: pane.pageState.showRunning()
        }
        QvButton {
            objectName: "dayButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            kind: "text"
            iconName: "calendar_today"
            text: pane.pageState.dayButtonLabel
            onClicked: pane.pageState.chooseDay()
        }
    }

    QvAsyncView {
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        loading: pane.pageState.ordersLoading
        hasValue: pane.pageState.ordersHasValue
        errorText: pane.pageState.ordersError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: pane.pageState.reloadOrders()

        QvRefreshable {
            anchors.fill: parent
            flickable: list
            onRefresh: {
                pane.pageState.reloadOrders();
                refreshing = false;
            }

            ListView {
                id: list
                objectName: "ordersList"
                anchors.fill: parent
                leftMargin: 16
                rightMargin: 16
                topMargin: 4
                bottomMargin: 24
                spacing: 10
                clip: true
                model: pane.pageState.orders
                // An empty list still pulls down to reload.
                boundsBehavior: Flickable.DragOverBounds
                delegate: ComandaCard {
                    width: list.width - 32
                    pageState: pane.pageState
                }
            }
            // Over the empty list, which still takes the pull.
            QvEmpty {
                objectName: "noOrders"
                visible: pane.pageState.orders.count === 0
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 420)
                message: pane.pageState.ordersEmptyText
                animated: pane.animated && visible
            }
        }
    }
}
