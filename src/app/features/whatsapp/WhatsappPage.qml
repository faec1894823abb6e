pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "WhatsApp": the search over name and number, then the conversations, the empty state, the
// progress ring or the error with "Riprova".
Rectangle {
    id: page
    objectName: "whatsappPage"
    required property WhatsappPageState pageState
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
        title: "WhatsApp"
        subtitle: "Le chat dei tuoi clienti"
    }

    QvSearchField {
        id: field
        objectName: "conversationSearch"
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 792)
        topGap: 12
        hint: "Cerca per nome o numero…"
        text: page.pageState.query
        onEdited: text => page.pageState.query = text
    }

    QvAsyncView {
        anchors.top: field.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width
        loading: page.pageState.view === "progress" || page.pageState.reloading
        hasValue: page.pageState.view === "list" || page.pageState.view === "empty"
        errorText: page.pageState.errorText
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: page.pageState.reload()

        QvRefreshable {
            anchors.fill: parent
            visible: page.pageState.view === "list"
            flickable: list
            refreshing: page.pageState.reloading
            onRefresh: page.pageState.reload()

            ListView {
                id: list
                objectName: "conversationList"
                anchors.fill: parent
                topMargin: 8
                bottomMargin: page.bottomInset + 24
                spacing: 8
                clip: true
                model: page.pageState.conversations

                delegate: Item {
                    id: row
                    required property string id
                    required property string title
                    required property string preview
                    required property string badge
                    required property string time
                    width: ListView.view.width
                    height: tile.height

                    ConvTile {
                        id: tile
                        objectName: "conversation_" + row.id
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(row.width - 32, 760)
                        title: row.title
                        preview: row.preview
                        badge: row.badge
                        time: row.time
                        onClicked: page.pageState.open(row.id)
                    }
                }
            }
        }

        QvEmpty {
            objectName: "conversationsEmpty"
            visible: page.pageState.view === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            message: page.pageState.emptyText
            animated: page.animated && visible
        }
    }

    // One conversation: the avatar, its title and last message, the unread badge or the time.
    component ConvTile: QvCard {
        id: conv
        property string title
        property string preview
        property string badge
        property string time
        signal clicked()

        height: 72
        padding: 0

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: conv.clicked()
        }
        Rectangle {
            id: avatar
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            radius: 22
            color: Theme.pale

            QvIcon {
                anchors.centerIn: parent
                name: "chat"
                size: 22
                color: Theme.brandNavy
            }
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 14
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Text {
                width: parent.width
                text: conv.title
                textFormat: Text.PlainText
                font: Theme.text(15, 700).font
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "preview"
                width: parent.width
                visible: conv.preview !== ""
                text: conv.preview
                textFormat: Text.PlainText
                font: Theme.text(13.5).font
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: conv.badge !== "" ? Math.max(24, badgeText.implicitWidth + 14) : timeText.implicitWidth
            height: 24

            Rectangle {
                objectName: "unreadBadge"
                visible: conv.badge !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(24, badgeText.implicitWidth + 14)
                height: 24
                radius: 12
                color: Theme.statusGreen

                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: conv.badge
                    textFormat: Text.PlainText
                    font: Theme.text(12, 700).font
                    color: Theme.white
                }
            }
            Text {
                id: timeText
                objectName: "lastTime"
                visible: conv.badge === ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: conv.time
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
            }
        }
    }
}
