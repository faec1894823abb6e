pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One message: its subject, sender and attachments, the body with its links, the star,
// archive and delete in the header, "Inoltra" and "Rispondi" at the bottom.
Rectangle {
    id: page
    objectName: "mailMessagePage"
    required property MailMessagePageState pageState

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: page.pageState.title
        back: true
        trailing: Row {
            spacing: 4
            MailIconButton {
                objectName: "mailStar"
                iconName: page.pageState.flagged ? "star" : "star_outline"
                tint: page.pageState.flagged ? Theme.amber : Theme.white
                tip: page.pageState.flagTooltip
                onClicked: page.pageState.toggleFlag()
            }
            MailIconButton {
                objectName: "mailArchive"
                visible: page.pageState.canArchive
                iconName: "archive"
                tip: "Archivia"
                onClicked: page.pageState.archive()
            }
            MailIconButton {
                objectName: "mailDelete"
                iconName: "delete"
                tip: "Elimina"
                onClicked: page.pageState.remove()
            }
        }
    }

    QvProgressRing {
        anchors.centerIn: parent
        visible: page.pageState.view === "progress"
    }
    Text {
        objectName: "mailUnreadable"
        visible: page.pageState.view === "error"
        anchors.centerIn: parent
        text: "Messaggio non leggibile"
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.muted
    }

    Flickable {
        id: scroller
        objectName: "mailMessageBody"
        visible: page.pageState.view === "shown"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 120
        clip: true

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 20
            width: Math.min(scroller.width - 40, 760)
            spacing: 14

            Text {
                width: parent.width
                text: page.pageState.subject
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.text(22, 800).font
                color: Theme.ink
            }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    color: Theme.pale
                    Text {
                        anchors.centerIn: parent
                        text: page.pageState.avatar
                        textFormat: Text.PlainText
                        font: Theme.text(18, 800).font
                        color: Theme.ink
                    }
                }
                Column {
                    width: parent.width - 56
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: page.pageState.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.text(15, 700).font
                        color: Theme.ink
                    }
                    Text {
                        width: parent.width
                        text: page.pageState.senderLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.bodySmall.font
                        color: Theme.muted
                    }
                }
            }
            Flow {
                width: parent.width
                visible: page.pageState.attachments.length > 0
                spacing: 8
                Repeater {
                    model: page.pageState.attachments
                    QvChip {
                        required property string modelData
                        iconName: "attach_file"
                        text: modelData
                    }
                }
            }
            Text {
                visible: page.pageState.attachments.length > 0
                width: parent.width
                text: "Gli allegati si scaricano dal pannello web."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            QvDivider {
                width: parent.width
            }
            TextEdit {
                objectName: "mailBodyText"
                width: parent.width
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                // Only our own escaped runs: the links' targets are their indexes.
                textFormat: TextEdit.RichText
                text: page.pageState.bodyMarkup
                font: Theme.bodyLarge.font
                color: Theme.ink
                onLinkActivated: link => page.pageState.openLink(parseInt(link))
                HoverHandler {
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                }
            }
        }
    }

    Row {
        visible: page.pageState.view === "shown"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 12
        QvFab {
            objectName: "mailForward"
            iconName: "forward"
            text: "Inoltra"
            onClicked: page.pageState.forward()
        }
        QvFab {
            objectName: "mailReply"
            iconName: "reply"
            text: "Rispondi"
            onClicked: page.pageState.reply()
        }
    }
}
