pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One message: its author's side, the operator's label, attachments, the text, help
// articles with "Non ho risolto", and its action chip.
Item {
    id: bubble
    required property AssistantPageState pageState
    property real partWidth
    property string author
    property string body
    property bool isUser
    property bool isOperator
    property var attachments: []
    property var articles: []
    property string chip
    property string chipLabel
    property string chipIcon

    height: parts.implicitHeight

    Column {
        id: parts
        x: bubble.isUser ? bubble.width - parts.width : 0
        width: bubble.partWidth
        spacing: 6

        Text {
            visible: bubble.isOperator
            text: "Operatore"
            textFormat: Text.PlainText
            font: Theme.text(12, 700).font
            color: Theme.muted
        }
        Repeater {
            model: bubble.attachments
            // Placed by x, not anchored to the parent: a row leaving the list drops its parent
            // after its ids are gone.
            AttachmentTile {
                x: bubble.isUser ? parts.width - width : 0
            }
        }
        Item {
            visible: bubble.body !== ""
            width: parent.width
            height: textBox.height

            BubbleShape {
                id: textBox
                objectName: "assistantBubble"
                x: bubble.isUser ? parent.width - textBox.width : 0
                width: Math.min(parent.width, bodyMeasure.implicitWidth + 28)
                height: bodyText.implicitHeight + 20
                fill: bubble.isUser ? Theme.brandNavy : Theme.white
                bordered: !bubble.isUser
                sharpRight: bubble.isUser

                MarkdownText {
                    id: bodyText
                    x: 14
                    y: 10
                    width: textBox.width - 28
                    text: bubble.body
                    baseStyle: Theme.text(14.5, 400, bubble.isUser ? Theme.white : Theme.ink)
                }
            }
            // How wide the text would run on one line.
            Text {
                id: bodyMeasure
                visible: false
                text: bubble.body
                textFormat: Text.PlainText
                font: Theme.text(14.5).font
            }
        }
        Repeater {
            model: bubble.articles
            ArticleCard {
                width: Math.min(bubble.partWidth, 420)
            }
        }
        QvButton {
            visible: bubble.articles.length > 0
            kind: "text"
            compact: true
            text: "Non ho risolto"
            onClicked: bubble.pageState.send("Non ho risolto, puoi passarmi un operatore?")
        }
        QvButton {
            objectName: "assistantChip"
            visible: bubble.chip !== ""
            kind: "filled"
            compact: true
            iconName: bubble.chipIcon
            text: bubble.chipLabel
            height: Math.max(implicitHeight, 40)
            onClicked: bubble.chip === "confirm" ? bubble.pageState.send("Sì, procedi") : bubble.pageState.openModules()
        }
    }

    // A rectangle with corners of 16 but the bottom one on the author's side, of 4.
    component BubbleShape: Item {
        id: shape
        property color fill
        property bool bordered
        property bool sharpRight

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: shape.fill
            border.width: shape.bordered ? 1 : 0
            border.color: Theme.line
        }
        Rectangle {
            x: shape.sharpRight ? shape.width - 18 : 0
            y: shape.height - 18
            width: 18
            height: 18
            radius: 4
            color: shape.fill
            border.width: shape.bordered ? 1 : 0
            border.color: Theme.line
        }
        // Hides the patch's inner edges, keeps its outer ones.
        Rectangle {
            x: shape.sharpRight ? shape.width - 19 : 1
            y: shape.height - 19
            width: 18
            height: 18
            color: shape.fill
        }
    }

    component AttachmentTile: Item {
        id: tile
        required property var modelData
        readonly property real pictureWidth: Math.max(140, Math.min(240, bubble.partWidth * 0.7))

        width: tile.modelData.isImage ? tile.pictureWidth : pdfBox.width
        height: tile.modelData.isImage ? (picture.status === Image.Error ? 90 : tile.pictureWidth * 0.75) : pdfBox.height

        Rectangle {
            anchors.fill: parent
            visible: tile.modelData.isImage
            radius: 12
            color: Theme.pale
            clip: true

            Image {
                id: picture
                objectName: "assistantPicture"
                anchors.fill: parent
                source: tile.modelData.isImage ? tile.modelData.url : ""
                fillMode: Image.PreserveAspectCrop
                // Decoded at twice the largest tile, not at the photo's size: a long chat holds
                // many of them. Fixed, so a tile that changes width does not load it again.
                sourceSize.width: 480
                sourceSize.height: 360
                asynchronous: true
                visible: picture.status === Image.Ready
            }
            QvIcon {
                anchors.centerIn: parent
                visible: picture.status === Image.Error
                name: "broken_image"
                color: Theme.muted
            }
            QvPressable {
                anchors.fill: parent
                Accessible.name: "Apri l'immagine"
                onClicked: bubble.pageState.openImage(tile.modelData.url)
            }
        }
        Rectangle {
            id: pdfBox
            visible: !tile.modelData.isImage
            width: pdfRow.implicitWidth + 24
            height: 48
            radius: 12
            color: Theme.white
            border.width: 1
            border.color: Theme.line

            Row {
                id: pdfRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                QvIcon {
                    name: "picture_as_pdf"
                    color: Theme.errorRed
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Documento PDF"
                    textFormat: Text.PlainText
                    font: Theme.bodyMedium.font
                    color: Theme.ink
                }
            }
        }
    }

    component ArticleCard: QvPressable {
        id: card
        required property var modelData

        implicitHeight: cardRow.implicitHeight + 20
        Accessible.name: card.modelData.title
        onClicked: bubble.pageState.openArticle(card.modelData.url)
        background: Rectangle {
            radius: 12
            color: Theme.tint(Theme.brandNavy, card.down ? 0.12 : 0.06)
        }
        contentItem: Item {}

        Row {
            id: cardRow
            x: 12
            y: 10
            width: card.width - 24
            spacing: 10
            QvIcon {
                name: "menu_book"
                color: Theme.brandNavy
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                width: cardRow.width - 2 * 24 - 2 * cardRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: card.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.text(14, 700).font
                    color: Theme.ink
                }
                Text {
                    text: "Apri la guida"
                    textFormat: Text.PlainText
                    font: Theme.text(12).font
                    color: Theme.muted
                }
            }
            QvIcon {
                name: "open_in_new"
                size: 18
                color: Theme.brandNavy
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
