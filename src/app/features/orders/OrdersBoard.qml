pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The board: the search, then the day's order cards dealt into columns; pulling the list down
// reloads it.
Item {
    id: board
    required property OrdersPageState pageState
    property bool animated: true

    Binding {
        target: board.pageState
        property: "width"
        value: board.width - 32
    }

    QvSearchField {
        id: search
        objectName: "boardSearch"
        x: 16
        width: board.width - 32
        topGap: 8
        hint: "Cerca per cliente o prodotto…"
        text: board.pageState.query
        onEdited: text => board.pageState.query = text
    }

    QvAsyncView {
        anchors.top: search.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        loading: board.pageState.boardLoading
        hasValue: board.pageState.boardHasValue
        errorText: board.pageState.boardError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: board.pageState.reloadBoard()

        QvRefreshable {
            anchors.fill: parent
            flickable: list
            onRefresh: {
                board.pageState.reloadBoard();
                refreshing = false;
            }

            Flickable {
                id: list
                objectName: "boardList"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: cards.implicitHeight + 96
                // An empty board still pulls down to reload.
                boundsBehavior: Flickable.DragOverBounds

                // One delegate per order, kept while the order stays: a card shifted to
                // another column moves there.
                ComandeMasonry {
                    id: cards
                    x: 16
                    y: 4
                    width: list.width - 32
                    columns: board.pageState.columnCount
                    gap: 12
                    viewTop: list.contentY - cards.y
                    viewHeight: list.height

                    Repeater {
                        model: board.pageState.cards

                        OrderCard {
                            pageState: board.pageState
                        }
                    }
                }
            }
            QvEmpty {
                objectName: "noOrders"
                visible: board.pageState.boardEmptyText !== ""
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 420)
                message: board.pageState.boardEmptyText
                animated: board.animated && visible
            }
        }
    }
}
