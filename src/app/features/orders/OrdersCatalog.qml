pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The catalogue: the search, then the products with their unit, price and notice; each row's
// menu edits or deletes it. Pulling the list down reloads it.
Item {
    id: pane
    required property OrdersPageState pageState
    property bool animated: true

    QvSearchField {
        id: search
        objectName: "catalogSearch"
        x: 16
        width: pane.width - 32
        topGap: 12
        hint: "Cerca nel catalogo…"
        text: pane.pageState.query
        onEdited: text => pane.pageState.query = text
    }

    QvAsyncView {
        anchors.top: search.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        loading: pane.pageState.catalogLoading
        hasValue: pane.pageState.catalogHasValue
        errorText: pane.pageState.catalogError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: pane.pageState.reloadCatalog()

        QvRefreshable {
            anchors.fill: parent
            flickable: list

            onRefresh: {
                pane.pageState.reloadCatalog();
                refreshing = false;
            }

            ListView {
                id: list
                objectName: "catalogList"
                anchors.fill: parent
                leftMargin: 16
                rightMargin: 16
                bottomMargin: 96
                clip: true
                model: pane.pageState.products
                boundsBehavior: Flickable.DragOverBounds
                delegate: Item {
                    id: row
                    required property string productId
                    required property string title
                    required property string subtitle
                    required property bool active
                    required property int index
                    objectName: "product_" + row.productId
                    width: list.width - 32
                    height: 64

                    QvDivider {
                        visible: row.index > 0
                        width: parent.width
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.right: menuButton.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            objectName: "productTitle"
                            width: parent.width
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.bodyMedium.font.family
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            font.strikeout: !row.active
                            color: row.active ? Theme.ink : Theme.muted
                        }
                        Text {
                            width: parent.width
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: Theme.bodySmall.font
                            color: Theme.muted
                        }
                    }
                    OrderIconButton {
                        id: menuButton
                        objectName: "productMenu"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "more_vert"
                        tip: "Azioni"
                        onClicked: menu.open()
                    }
                    Popup {
                        id: menu
                        x: row.width - width
                        y: menuButton.y + menuButton.height
                        padding: 6
                        background: Rectangle {
                            radius: 12
                            color: Theme.white
                            border.width: 1
                            border.color: Theme.line
                        }
                        contentItem: Column {
                            QvButton {
                                objectName: "editProduct"
                                kind: "text"
                                text: "Modifica"
                                onClicked: {
                                    menu.close();
                                    pane.pageState.editProduct(row.productId);
                                }
                            }
                            QvButton {
                                objectName: "deleteProduct"
                                kind: "text"
                                destructive: true
                                text: "Elimina"
                                onClicked: {
                                    menu.close();
                                    pane.pageState.deleteProduct(row.productId);
                                }
                            }
                        }
                    }
                }
            }
            QvEmpty {
                objectName: "noProducts"
                visible: pane.pageState.catalogEmptyText !== ""
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 420)
                message: pane.pageState.catalogEmptyText
                animated: pane.animated && visible
            }
        }
    }
}
