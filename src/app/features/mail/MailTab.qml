pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Mail": the mailbox shown, the search with its field chips, the selection bar, the folder
// chips and the messages, each row swiped to archive or delete; "Scrivi" starts a message.
Rectangle {
    id: page
    objectName: "mailTab"
    required property MailTabState pageState
    property real bottomInset: 0

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Mail"
        subtitle: page.pageState.subtitle
        back: true
        trailing: Row {
            visible: page.pageState.hasBox
            spacing: 4

            MailIconButton {
                objectName: "mailSearchToggle"
                iconName: page.pageState.searchIcon
                tip: "Cerca"
                onClicked: page.pageState.toggleSearch()
            }
            MailIconButton {
                objectName: "mailSwitchBox"
                iconName: "swap_horiz"
                tip: "Cambia casella"
                onClicked: page.pageState.switchBox()
            }
        }
    }

    Column {
        id: controls
        anchors.top: header.bottom
        width: parent.width
        visible: page.pageState.hasBox

        Item {
            visible: page.pageState.searchBoxShown
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 792)
            height: searchField.height

            QvSearchField {
                id: searchField
                objectName: "mailSearch"
                width: parent.width
                topGap: 10
                hint: "Cerca nella casella…"
                text: page.pageState.searchText
                onEdited: text => page.pageState.searchText = text
                onAccepted: page.pageState.submitSearch()
                onVisibleChanged: if (visible) searchField.forceActiveFocus()
            }
            MailIconButton {
                objectName: "mailSearchClear"
                light: true
                visible: page.pageState.searchText !== ""
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 2
                iconName: "close"
                tip: "Cancella"
                onClicked: page.pageState.clearSearch()
            }
        }
        ChipRow {
            objectName: "mailFieldChips"
            visible: page.pageState.searchBoxShown
            chips: page.pageState.fieldChips
            keyName: "key"
            onChosen: key => page.pageState.chooseField(key)
        }
        Rectangle {
            objectName: "mailSelectionBar"
            visible: page.pageState.selecting
            width: parent.width
            height: 52
            color: Theme.pale

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                MailIconButton {
                    light: true
                    objectName: "mailSelectionCancel"
                    iconName: "close"
                    tip: "Annulla selezione"
                    onClicked: page.pageState.clearSelection()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.pageState.selectionLabel
                    textFormat: Text.PlainText
                    font: Theme.text(15, 800).font
                    color: Theme.ink
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                MailIconButton {
                    light: true
                    objectName: "mailBulkArchive"
                    visible: page.pageState.canArchive
                    iconName: "archive"
                    tip: "Archivia"
                    onClicked: page.pageState.bulk("archive")
                }
                MailIconButton {
                    light: true
                    objectName: "mailBulkSeen"
                    iconName: "drafts"
                    tip: "Segna come letti"
                    onClicked: page.pageState.bulk("seen")
                }
                MailIconButton {
                    light: true
                    objectName: "mailBulkFlag"
                    iconName: "star_outline"
                    tip: "Contrassegna"
                    onClicked: page.pageState.bulk("flag")
                }
                MailIconButton {
                    light: true
                    objectName: "mailBulkDelete"
                    iconName: "delete"
                    tint: Theme.errorRed
                    tip: page.pageState.deleteLabel
                    onClicked: page.pageState.bulk("delete")
                }
            }
        }
        ChipRow {
            objectName: "mailFolderChips"
            chips: page.pageState.folderChips
            keyName: "path"
            onChosen: path => page.pageState.chooseFolder(path)
        }
    }

    Text {
        objectName: "mailBoxText"
        visible: page.pageState.view === "noBox" || page.pageState.view === "startFailed"
        anchors.top: header.bottom
        anchors.topMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 520)
        text: page.pageState.bodyText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    QvButton {
        objectName: "mailStartRetry"
        visible: page.pageState.view === "startFailed"
        anchors.top: header.bottom
        anchors.topMargin: 120
        anchors.horizontalCenter: parent.horizontalCenter
        compact: true
        kind: "outlined"
        text: "Riprova"
        onClicked: page.pageState.bootstrap()
    }

    Item {
        id: area
        visible: page.pageState.hasBox
        anchors.top: controls.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        QvProgressRing {
            objectName: "mailProgress"
            anchors.centerIn: parent
            visible: page.pageState.view === "progress"
        }

        QvRefreshable {
            anchors.fill: parent
            visible: page.pageState.view !== "progress"
            flickable: list
            refreshing: false
            onRefresh: page.pageState.refresh()

            ListView {
                id: list
                objectName: "mailList"
                anchors.fill: parent
                topMargin: 8
                bottomMargin: page.bottomInset + 96
                spacing: 6
                clip: true
                model: page.pageState.view === "list" ? page.pageState.messages : null

                Text {
                    objectName: "mailListText"
                    visible: page.pageState.view === "error" || page.pageState.view === "empty"
                    y: 60
                    x: (list.width - width) / 2
                    width: Math.min(list.width - 48, 420)
                    text: page.pageState.bodyText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium.font
                    color: Theme.muted
                }

                delegate: SwipeRow {
                    width: ListView.view.width
                }
            }
        }
    }

    QvFab {
        objectName: "mailCompose"
        visible: page.pageState.hasBox
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        anchors.bottomMargin: 20 + page.bottomInset
        iconName: "edit"
        text: "Scrivi"
        onClicked: page.pageState.compose()
    }

    // A horizontal row of choice chips: [{<keyName>, label, selected}].
    component ChipRow: Flickable {
        id: chipRow
        property var chips: []
        property string keyName
        signal chosen(string key)
        width: parent ? parent.width : 0
        height: chipLine.height + 16
        contentWidth: chipLine.width + 32
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chipLine
            x: 16
            y: 8
            spacing: 8

            Repeater {
                model: chipRow.chips

                QvChip {
                    required property var modelData
                    objectName: "chip_" + modelData[chipRow.keyName]
                    text: modelData.label
                    selected: modelData.selected
                    onClicked: chipRow.chosen(modelData[chipRow.keyName])
                }
            }
        }
    }

    // One message: the card over the swipe's two backgrounds (archive towards the end, bin
    // towards the start).
    component SwipeRow: Item {
        id: swipe
        required property int uid
        required property string sender
        required property string subject
        required property string snippet
        required property string day
        required property string avatar
        required property bool unread
        required property bool flagged
        required property bool attachments
        required property bool selected
        objectName: "message_" + swipe.uid
        readonly property bool swipeable: !page.pageState.selecting
        // Only a released card springs: a new width places it at once.
        property bool springs: false
        height: card.height

        // The swipe's background, made only while the card is moved.
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            width: card.width
            height: card.height
            active: Math.abs(card.x - cardHome.x) > 0.5
            sourceComponent: Rectangle {
                radius: 12
                color: card.x > cardHome.x ? Theme.brandNavy : Theme.errorRed
                QvIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    x: card.x > cardHome.x ? 20 : parent.width - width - 20
                    name: card.x > cardHome.x ? "archive" : "delete"
                    color: Theme.white
                }
            }
        }
        Item {
            id: cardHome
            x: (swipe.width - card.width) / 2
        }

        QvCard {
            id: card
            x: cardHome.x
            width: Math.min(swipe.width - 24, 760)
            height: cardColumn.implicitHeight + 24
            padding: 0
            color: swipe.selected ? Theme.pale : Theme.white

            Behavior on x {
                enabled: swipe.springs && !drag.active
                NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
            }

            DragHandler {
                id: drag
                enabled: swipe.swipeable
                yAxis.enabled: false
                xAxis.minimum: cardHome.x - card.width
                xAxis.maximum: cardHome.x + card.width
                onActiveChanged: {
                    if (drag.active)
                        return;
                    swipe.springs = true;
                    const moved = card.x - cardHome.x;
                    if (moved > card.width * 0.35 && page.pageState.swipeArchive(swipe.uid))
                        card.x = cardHome.x + card.width;
                    else if (moved < -card.width * 0.35) {
                        card.x = cardHome.x - card.width;
                        page.pageState.swipeDelete(swipe.uid);
                    } else
                        card.x = Qt.binding(() => cardHome.x);
                }
            }
            Connections {
                target: page.pageState
                function onRowRestored(uid: int) {
                    if (uid === swipe.uid)
                        card.x = Qt.binding(() => cardHome.x);
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: page.pageState.tap(swipe.uid)
                onPressAndHold: page.pageState.longPress(swipe.uid)
            }

            Rectangle {
                id: avatarDisc
                x: 14
                y: 14
                width: 40
                height: 40
                radius: 20
                color: page.pageState.selecting ? "transparent" : swipe.unread ? Theme.amber : Theme.pale
                border.width: page.pageState.selecting && !swipe.selected ? 2 : 0
                border.color: Theme.muted
                Text {
                    anchors.centerIn: parent
                    visible: !page.pageState.selecting
                    text: swipe.avatar
                    textFormat: Text.PlainText
                    font: Theme.text(17, 800).font
                    color: Theme.ink
                }
                QvIcon {
                    anchors.centerIn: parent
                    visible: swipe.selected
                    name: "check_circle"
                    size: 40
                    color: Theme.brandNavy
                }
            }
            Column {
                id: cardColumn
                anchors.left: avatarDisc.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 14
                y: 12
                spacing: 3

                Row {
                    width: parent.width
                    spacing: 6
                    QvIcon {
                        visible: swipe.flagged
                        name: "star"
                        size: 18
                        color: Theme.amber
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        width: parent.width - dayText.width - clip.width - 12 - (swipe.flagged ? 24 : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: swipe.sender
                        textFormat: Text.PlainText
                        font: Theme.text(15, swipe.unread ? 800 : 500).font
                        color: Theme.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    QvIcon {
                        id: clip
                        visible: swipe.attachments
                        width: swipe.attachments ? 18 : 0
                        name: "attach_file"
                        size: 18
                        color: Theme.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        id: dayText
                        anchors.verticalCenter: parent.verticalCenter
                        text: swipe.day
                        textFormat: Text.PlainText
                        font: Theme.bodySmall.font
                        color: Theme.muted
                    }
                }
                Text {
                    width: parent.width
                    text: swipe.subject
                    textFormat: Text.PlainText
                    font: Theme.text(14, swipe.unread ? 800 : 500).font
                    color: Theme.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    width: parent.width
                    visible: swipe.snippet !== ""
                    text: swipe.snippet
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
