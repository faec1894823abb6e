pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Menù del ristorante": the search, the hint, then the active menus' dishes with their marks.
Rectangle {
    id: page
    objectName: "menuPage"
    required property MenuPageState pageState
    property bool animated: true
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Menù del ristorante"
        titleSize: 20
        back: true
        trailing: AbstractButton {
            id: edit
            objectName: "menuEdit"
            implicitWidth: editRow.implicitWidth + 24
            implicitHeight: 40
            enabled: page.pageState.editEnabled
            hoverEnabled: true
            onClicked: page.pageState.openEditor()
            background: Rectangle {
                radius: 20
                color: Theme.tint(Theme.white, edit.down ? 0.2 : edit.hovered ? 0.12 : 0)
            }
            contentItem: Item {}
            Row {
                id: editRow
                anchors.centerIn: parent
                spacing: 6
                opacity: edit.enabled ? 1 : 0.45
                QvIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "edit"
                    size: 20
                    color: Theme.white
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Modifica"
                    font: Theme.textButtonText.font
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
            objectName: "menuLoading"
            visible: page.pageState.view === "loading"
            anchors.centerIn: parent
            size: 32
        }
        Text {
            objectName: "menuError"
            visible: page.pageState.view === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.pageState.loadError
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.errorRed
        }
        Text {
            objectName: "menuEmpty"
            visible: page.pageState.view === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Nessun menù ancora. Tocca \"Modifica\" in alto per comporlo: poi potrai segnare qui i piatti terminati."
            textFormat: Text.PlainText
            font: Theme.bodyMedium.font
            color: Theme.muted
        }

        // Above the list, so that a new list keeps the field and its focus.
        Column {
            id: top
            objectName: "menuTop"
            visible: page.pageState.view === "list"
            x: (parent.width - top.width) / 2
            width: Math.min(parent.width - 32, Theme.contentMaxWidth)
            spacing: 12
            bottomPadding: 8

            QvSearchField {
                objectName: "menuSearch"
                width: parent.width
                topGap: 12
                hint: "Cerca un piatto…"
                text: page.pageState.query
                onEdited: text => page.pageState.query = text
            }
            Rectangle {
                objectName: "menuHint"
                width: parent.width
                height: hintText.implicitHeight + 24
                radius: 12
                color: Theme.tint(Theme.brandNavy, 0.06)
                Text {
                    id: hintText
                    x: 12
                    y: 12
                    width: parent.width - 24
                    wrapMode: Text.Wrap
                    text: "Segna un piatto come terminato: sparisce dal menù al tavolo (QR) in tempo reale. Si riattiva da solo a fine servizio."
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.ink
                }
            }
        }

        ListView {
            id: list
            objectName: "menuList"
            visible: page.pageState.view === "list"
            anchors.fill: parent
            anchors.topMargin: top.height
            anchors.leftMargin: top.x
            anchors.rightMargin: top.x
            bottomMargin: page.bottomInset + 24
            clip: true
            spacing: 8
            model: page.pageState.rows

            delegate: Column {
                id: line
                required property string key
                required property string kind
                required property string text
                required property string description
                required property string price
                required property bool markable
                required property bool soldOut
                required property color titleColor
                required property color priceColor
                required property string itemId
                required property int index
                width: ListView.view.width

                Text {
                    visible: line.kind === "menu"
                    topPadding: 12
                    text: line.text
                    textFormat: Text.PlainText
                    font: Theme.display(18).font
                    color: Theme.ink
                }
                Text {
                    visible: line.kind === "section"
                    topPadding: 6
                    text: line.text
                    textFormat: Text.PlainText
                    font: Theme.text(11, 800).font
                    color: Theme.muted
                }
                QvCard {
                    id: card
                    objectName: "menuDish" + line.index
                    visible: line.kind === "dish"
                    width: line.width
                    height: 64
                    padding: 0

                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: trailing.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            text: line.text
                            textFormat: Text.PlainText
                            font.family: Theme.bodyLarge.font.family
                            font.pixelSize: Theme.bodyLarge.font.pixelSize
                            font.weight: Font.DemiBold
                            font.strikeout: line.soldOut
                            color: line.titleColor
                        }
                        Text {
                            width: parent.width
                            visible: line.description !== ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: line.description
                            textFormat: Text.PlainText
                            font: Theme.bodySmall.font
                            color: Theme.muted
                        }
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: line.price !== ""
                            text: line.price
                            textFormat: Text.PlainText
                            font: Theme.bodyMedium.font
                            color: line.priceColor
                        }
                        QvButton {
                            objectName: "menuRiattiva" + line.index
                            visible: line.markable && line.soldOut
                            kind: "text"
                            text: "Riattiva"
                            onClicked: page.pageState.riattiva(line.itemId)
                        }
                        QvButton {
                            objectName: "menuTermina" + line.index
                            visible: line.markable && !line.soldOut
                            kind: "outlined"
                            destructive: true
                            text: "Termina"
                            onClicked: page.pageState.termina(line.itemId)
                        }
                    }
                }
            }
        }
    }
}
