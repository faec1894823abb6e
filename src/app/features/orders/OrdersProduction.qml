pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// What to prepare for the chosen day: the count of orders, then one card per product.
Item {
    id: pane
    required property OrdersPageState pageState
    property bool animated: true

    QvAsyncView {
        anchors.fill: parent
        anchors.topMargin: 8
        loading: pane.pageState.productionLoading
        hasValue: pane.pageState.productionHasValue
        errorText: pane.pageState.productionError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: pane.pageState.reloadProduction()

        Text {
            id: count
            objectName: "productionCount"
            x: 16
            width: parent.width - 32
            visible: !pane.pageState.productionEmpty
            topPadding: 4
            bottomPadding: 10
            text: pane.pageState.productionCount
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.muted
        }
        ListView {
            id: list
            objectName: "productionList"
            anchors.fill: parent
            anchors.topMargin: count.height
            visible: !pane.pageState.productionEmpty
            leftMargin: 16
            rightMargin: 16
            bottomMargin: 96
            spacing: 8
            clip: true
            model: pane.pageState.productionLines
            delegate: QvCard {
                id: line
                required property string qty
                required property string name
                width: list.width - 32
                padding: 14
                implicitHeight: Math.max(qtyText.implicitHeight, nameText.implicitHeight) + 2 * line.padding

                Text {
                    id: qtyText
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(implicitWidth, 84)
                    text: line.qty
                    textFormat: Text.PlainText
                    font: Theme.text(16, 800).font
                    color: Theme.ink
                }
                Text {
                    id: nameText
                    anchors.left: qtyText.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.text(15, 600).font
                    color: Theme.ink
                }
            }
        }
        QvEmpty {
            objectName: "noProduction"
            visible: pane.pageState.productionEmpty
            y: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 48, 420)
            message: "Niente da preparare per questo giorno."
            animated: pane.animated && visible
        }
    }
}
