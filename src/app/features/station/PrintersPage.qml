pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Postazione": this device's station for the site, its printers, the receipt header and logo,
// the cash-desk switch and the workstation lock.
Rectangle {
    id: page
    objectName: "printersPage"
    required property PrintersPageState pageState
    property real bottomInset: 0
    // The height that shows the whole page without scrolling (pictures of it).
    readonly property real fullHeight: header.height + column.implicitHeight + 40 + page.bottomInset

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    // A round icon button with a tooltip.
    component IconAction: AbstractButton {
        id: action
        property string iconName: ""
        property string tip: ""
        property color tone: Theme.brandNavy
        implicitWidth: 40
        implicitHeight: 40
        hoverEnabled: true
        Accessible.name: action.tip
        ToolTip.visible: action.hovered && action.tip !== ""
        ToolTip.text: action.tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: 20
            color: Theme.tint(action.tone, action.down ? 0.14 : action.hovered ? 0.08 : 0)
        }
        contentItem: Item {
            QvIcon {
                anchors.centerIn: parent
                name: action.iconName
                color: action.enabled ? action.tone : Theme.disabledText
            }
        }
    }

    // A printer: its title and line, a switch, and the sheet on a tap.
    component PrinterTile: AbstractButton {
        id: tile
        required property var tileData
        width: parent ? parent.width : 0
        implicitHeight: 72
        hoverEnabled: true
        onClicked: page.pageState.openPrinter(tile.tileData.index)
        background: QvCard {
            color: tile.hovered ? Qt.darker(Theme.white, 1.02) : Theme.white
        }
        contentItem: Item {}

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: tileSwitch.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                width: parent.width
                text: tile.tileData.title
                textFormat: Text.PlainText
                font: Theme.text(15, 700).font
                color: Theme.ink
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: tile.tileData.line
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: tile.tileData.lineColor
                elide: Text.ElideRight
            }
        }
        QvSwitch {
            id: tileSwitch
            objectName: "printerSwitch" + tile.tileData.index
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            checked: tile.tileData.enabled
            onToggled: page.pageState.setPrinterEnabled(tile.tileData.index, tileSwitch.checked)
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Postazione"
    }

    QvAsyncView {
        objectName: "printersBody"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        loading: page.pageState.loading
        hasValue: page.pageState.loaded
        errorText: page.pageState.loadError
        retryLabel: "Riprova"
        onRetry: page.pageState.retry()

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32 + page.bottomInset
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            QvCentered {
                x: 16
                width: scroller.width - 32
                maxWidth: 760

                Column {
                    id: column
                    y: 4
                    width: parent.width
                    spacing: 10

                    QvEyebrow { text: "Questa postazione" }
                    QvCard {
                        width: column.width
                        Column {
                            width: parent.width
                            spacing: 10
                            Item {
                                width: parent.width
                                height: Math.max(nameColumn.implicitHeight, renameButton.height)
                                Column {
                                    id: nameColumn
                                    anchors.left: parent.left
                                    anchors.right: renameButton.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        text: "Nome postazione"
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                    }
                                    Text {
                                        objectName: "stationName"
                                        width: parent.width
                                        text: page.pageState.stationName
                                        textFormat: Text.PlainText
                                        font: Theme.titleMedium.font
                                        color: Theme.ink
                                        elide: Text.ElideRight
                                    }
                                }
                                IconAction {
                                    id: renameButton
                                    objectName: "renameButton"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "edit"
                                    tip: "Rinomina"
                                    onClicked: page.pageState.rename()
                                }
                            }
                            Text {
                                width: parent.width
                                text: "Stampanti, cassa e supervisione si salvano nel tuo account con questo nome: su un computer nuovo apri questa pagina e le riprendi da qui, senza riconfigurare nulla."
                                font: Theme.bodyMedium.font
                                color: Theme.muted
                                wrapMode: Text.Wrap
                                lineHeight: 1.25
                            }
                            QvButton {
                                objectName: "restoreButton"
                                kind: "text"
                                leftPadding: 0
                                iconName: "download"
                                text: "Riprendi una postazione salvata"
                                onClicked: page.pageState.restore()
                            }
                        }
                    }

                    QvEyebrow { text: "Stampanti" }
                    Text {
                        width: column.width
                        leftPadding: 4
                        rightPadding: 4
                        text: "Termiche di rete (ESC/POS, porta 9100) di questa postazione. Le comande dei reparti configurati escono da sole; conti e ricevute usano la stampante dei conti. Tutto funziona anche senza internet: basta che device e stampanti siano sulla stessa rete."
                        font: Theme.bodyMedium.font
                        color: Theme.muted
                        wrapMode: Text.Wrap
                        lineHeight: 1.25
                    }

                    QvEyebrow { text: "Comande di reparto" }
                    Repeater {
                        model: page.pageState.departmentTiles
                        PrinterTile {
                            required property var modelData
                            objectName: "departmentTile" + modelData.index
                            tileData: modelData
                        }
                    }

                    QvEyebrow { text: "Conti e ricevute" }
                    PrinterTile {
                        objectName: "receiptTile"
                        tileData: page.pageState.receiptTile
                    }

                    QvCard {
                        width: column.width
                        Column {
                            width: parent.width
                            spacing: 12
                            Item {
                                width: parent.width
                                height: Math.max(headerColumn.implicitHeight, editHeaderButton.height)
                                Column {
                                    id: headerColumn
                                    anchors.left: parent.left
                                    anchors.right: editHeaderButton.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    Text {
                                        text: "Intestazione scontrino"
                                        font: Theme.text(15, 700).font
                                        color: Theme.ink
                                    }
                                    Text {
                                        objectName: "headerText"
                                        width: parent.width
                                        text: page.pageState.headerText
                                        textFormat: Text.PlainText
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                }
                                IconAction {
                                    id: editHeaderButton
                                    objectName: "editHeaderButton"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "edit"
                                    tip: "Modifica"
                                    onClicked: page.pageState.editHeader()
                                }
                            }
                            QvDivider { width: parent.width }
                            Item {
                                width: parent.width
                                height: Math.max(logoColumn.implicitHeight, logoActions.height)
                                Column {
                                    id: logoColumn
                                    anchors.left: parent.left
                                    anchors.right: logoActions.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    Text {
                                        text: "Logo"
                                        font: Theme.text(15, 700).font
                                        color: Theme.ink
                                    }
                                    Text {
                                        objectName: "logoText"
                                        width: parent.width
                                        text: page.pageState.logoText
                                        textFormat: Text.PlainText
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Row {
                                    id: logoActions
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    IconAction {
                                        objectName: "removeLogoButton"
                                        visible: page.pageState.logoSet
                                        iconName: "delete_outline"
                                        tip: "Rimuovi"
                                        tone: Theme.errorRed
                                        onClicked: page.pageState.removeLogo()
                                    }
                                    IconAction {
                                        objectName: "pickLogoButton"
                                        iconName: "add_photo_alternate"
                                        tip: "Scegli immagine"
                                        onClicked: page.pageState.pickLogo()
                                    }
                                }
                            }
                        }
                    }

                    QvEyebrow { text: "Cassa (hub di sala)" }
                    QvCard {
                        width: column.width
                        Column {
                            width: parent.width
                            spacing: 10
                            Item {
                                width: parent.width
                                height: Math.max(cassaColumn.implicitHeight, cassaSwitch.height)
                                Column {
                                    id: cassaColumn
                                    anchors.left: parent.left
                                    anchors.right: cassaSwitch.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Text {
                                        width: parent.width
                                        text: "Questa postazione è la cassa"
                                        font: Theme.text(15, 700).font
                                        color: Theme.ink
                                        wrapMode: Text.Wrap
                                    }
                                    Text {
                                        width: parent.width
                                        text: "La cassa raccoglie le comande degli altri telefoni anche senza internet, pilota le stampanti e sincronizza per tutti quando torna la rete. Una sola cassa per locale."
                                        font: Theme.bodySmall.font
                                        color: Theme.muted
                                        wrapMode: Text.Wrap
                                        lineHeight: 1.2
                                    }
                                }
                                QvSwitch {
                                    id: cassaSwitch
                                    objectName: "cassaSwitch"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    checked: page.pageState.cassa
                                    onToggled: page.pageState.setCassa(cassaSwitch.checked)
                                }
                            }
                            Text {
                                objectName: "hubLine"
                                width: parent.width
                                visible: page.pageState.hubLine !== ""
                                text: page.pageState.hubLine
                                textFormat: Text.PlainText
                                font: Theme.text(13, 600).font
                                color: Theme.brandNavy
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    QvEyebrow { text: "Supervisione" }
                    QvCard {
                        width: column.width
                        Column {
                            width: parent.width
                            spacing: 8
                            Text {
                                width: parent.width
                                text: "Postazione supervisionata"
                                font: Theme.text(15, 700).font
                                color: Theme.ink
                            }
                            Text {
                                objectName: "kioskText"
                                width: parent.width
                                text: page.pageState.kioskText
                                textFormat: Text.PlainText
                                font: Theme.bodySmall.font
                                color: Theme.muted
                                wrapMode: Text.Wrap
                                lineHeight: 1.2
                            }
                            Row {
                                anchors.right: parent.right
                                spacing: 8
                                topPadding: 4
                                QvButton {
                                    objectName: "kioskDisable"
                                    visible: page.pageState.kioskUsable
                                    kind: "text"
                                    destructive: true
                                    text: "Disattiva"
                                    onClicked: page.pageState.disableKiosk()
                                }
                                QvButton {
                                    objectName: "kioskConfigure"
                                    kind: "outlined"
                                    text: page.pageState.kioskButton
                                    enabled: page.pageState.kioskButtonEnabled
                                    onClicked: page.pageState.configureKiosk()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
