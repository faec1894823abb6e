pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Assistente": the site's conversation with the assistant, the error line, the attachments
// waiting for the next message and the composer.
Rectangle {
    id: page
    objectName: "assistantPage"
    required property AssistantPageState pageState
    property bool animated: true
    property real bottomInset: 0
    // The widest part of a message.
    readonly property real partWidth: page.listWidth * 0.78
    readonly property real listWidth: Math.min(page.width - 24, 820)

    color: Theme.cream

    // The first load may have landed before the list was made.
    Component.onCompleted: nextFrame.restart()

    PageLife {
        page: page
        pageState: page.pageState
    }

    // The app bar: back, the mascot, the title and what the assistant does.
    Rectangle {
        id: appBar
        width: parent.width
        height: 64
        color: Theme.white

        Row {
            x: 8
            height: parent.height
            spacing: 10

            QvPressable {
                id: backButton
                objectName: "assistantBack"
                visible: page.StackView.index > 0
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                ringRadius: 20
                Accessible.name: "Indietro"
                onClicked: {
                    if (Qv.mayLeave(page))
                        page.StackView.view.pop();
                }
                background: Rectangle {
                    radius: 20
                    color: Theme.tint(Theme.ink, backButton.down ? 0.12 : backButton.hovered ? 0.06 : 0)
                }
                contentItem: QvIcon {
                    name: "arrow_back"
                    size: 22
                }
            }
            Mascot {
                size: 34
                animated: page.animated
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    text: "Assistente"
                    textFormat: Text.PlainText
                    font: Theme.display(18).font
                    color: Theme.ink
                }
                Text {
                    text: "Ti aiuta col tuo sito"
                    textFormat: Text.PlainText
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
        }
        QvDivider {
            anchors.bottom: parent.bottom
            width: parent.width
        }
    }

    Item {
        id: messageArea
        anchors.top: appBar.bottom
        anchors.bottom: errorLine.top
        width: parent.width

        QvProgressRing {
            objectName: "assistantLoading"
            anchors.centerIn: parent
            size: 32
            visible: !page.pageState.loaded
        }

        AssistantWelcome {
            objectName: "assistantWelcome"
            anchors.horizontalCenter: parent.horizontalCenter
            width: page.listWidth
            visible: page.pageState.showsWelcome
            pageState: page.pageState
            animated: page.animated
        }

        ListView {
            id: list
            objectName: "assistantMessages"
            visible: page.pageState.loaded
            anchors.horizontalCenter: parent.horizontalCenter
            width: page.listWidth
            height: parent.height
            topMargin: 16
            bottomMargin: 16
            spacing: 12
            clip: true
            // No current message: else the view keeps moving a highlight item behind the first
            // row whenever the rows' heights settle, drawing frame after frame.
            highlightFollowsCurrentItem: false
            // At the end, the list stays there while rows settle their heights (text wrapped at a
            // new width, a picture that failed) and while the strips below come and go.
            property bool pinned: true
            onContentYChanged: {
                if (!slide.running)
                    list.pinned = messageArea.nearEnd();
            }
            // Later, not at once: the view's own moves (positionViewAtBeginning) change the
            // height before contentY, and their contentY says first whether the list stays.
            onContentHeightChanged: keepEndLater.restart()
            onHeightChanged: keepEndLater.restart()
            model: page.pageState.messages
            delegate: Item {
                id: messageRow
                required property string author
                required property string body
                required property bool isUser
                required property bool isOperator
                required property var attachments
                required property var articles
                required property string chip
                required property string chipLabel
                required property string chipIcon
                required property bool typing
                width: page.listWidth
                height: messageRow.typing ? typing.height : bubble.height
                AssistantTyping {
                    id: typing
                    objectName: messageRow.typing ? "assistantTyping" : ""
                    visible: messageRow.typing
                }
                AssistantBubble {
                    id: bubble
                    visible: !messageRow.typing
                    width: parent.width
                    pageState: page.pageState
                    partWidth: page.partWidth
                    author: messageRow.author
                    body: messageRow.body
                    isUser: messageRow.isUser
                    isOperator: messageRow.isOperator
                    attachments: messageRow.attachments
                    articles: messageRow.articles
                    chip: messageRow.chip
                    chipLabel: messageRow.chipLabel
                    chipIcon: messageRow.chipIcon
                }
            }
        }

        // After the list took the new rows: slide to the end. The end counts the bottom margin,
        // which the view's own positionViewAtEnd leaves out.
        function endY(): real {
            return Math.max(list.originY - list.topMargin, list.originY + list.contentHeight + list.bottomMargin - list.height);
        }
        // The view makes the last rows, so their real heights place the end.
        function toEnd() {
            list.positionViewAtEnd();
            list.contentY = messageArea.endY();
        }
        // Within a pixel or two: the view rounds where it stands.
        function nearEnd(): bool {
            return list.contentY >= messageArea.endY() - 2;
        }
        // Not while a scroll to the end is due: that one slides.
        function keepEnd() {
            if (!list.pinned || !list.visible || slide.running || nextFrame.running)
                return;
            if (messageArea.nearEnd())
                list.contentY = messageArea.endY();
            else
                messageArea.toEnd();
        }
        NumberAnimation {
            id: slide
            target: list
            property: "contentY"
            duration: 250
            easing.type: Easing.OutCubic
            // The rows made on the way may have moved the end.
            onFinished: messageArea.toEnd()
        }
        Timer {
            id: keepEndLater
            interval: 0
            onTriggered: messageArea.keepEnd()
        }
        Timer {
            id: nextFrame
            interval: 0
            onTriggered: {
                if (!list.visible)
                    return;
                // The rows just taken laid out now, so the end and atYEnd are the new ones.
                list.forceLayout();
                // A poll that changed nothing finds the list at its end already.
                if (!slide.running && messageArea.nearEnd()) {
                    list.contentY = messageArea.endY();
                    return;
                }
                slide.stop();
                slide.to = messageArea.endY();
                if (page.animated)
                    slide.start();
                else
                    messageArea.toEnd();
            }
        }
        Connections {
            target: page.pageState
            function onScrollDownRequested() {
                nextFrame.restart();
            }
        }
    }

    Item {
        id: errorLine
        anchors.bottom: pendingBar.top
        width: parent.width
        height: page.pageState.hasError ? errorText.implicitHeight : 0

        Text {
            id: errorText
            objectName: "assistantError"
            x: 16
            width: parent.width - 32
            visible: page.pageState.hasError
            topPadding: 6
            bottomPadding: 6
            text: page.pageState.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.text(13).font
            color: Theme.errorRed
        }
    }

    PendingBar {
        id: pendingBar
        anchors.bottom: composer.top
        width: parent.width
    }

    Composer {
        id: composer
        anchors.bottom: parent.bottom
        width: parent.width
    }

    // --- parts -----------------------------------------------------------------------------

    component PendingBar: Rectangle {
        id: strip
        visible: page.pageState.pending.length > 0
        height: visible ? 72 : 0
        color: Theme.white

        ListView {
            objectName: "assistantPending"
            anchors.horizontalCenter: parent.horizontalCenter
            width: page.listWidth
            height: parent.height
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: page.pageState.pending
            delegate: Item {
                id: pendingTile
                required property var modelData
                width: 70
                height: 72

                Rectangle {
                    y: 6
                    width: 64
                    height: 64
                    radius: 10
                    color: Theme.pale
                    clip: true
                    Image {
                        anchors.fill: parent
                        visible: pendingTile.modelData.isImage
                        source: pendingTile.modelData.isImage ? pendingTile.modelData.url : ""
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: 128
                        sourceSize.height: 128
                        asynchronous: true
                    }
                    QvIcon {
                        anchors.centerIn: parent
                        visible: !pendingTile.modelData.isImage
                        name: "picture_as_pdf"
                        color: Theme.errorRed
                    }
                }
                QvPressable {
                    objectName: "assistantRemovePending"
                    x: 64 - 16
                    y: 0
                    implicitWidth: 22
                    implicitHeight: 22
                    ringRadius: 11
                    Accessible.name: "Togli l'allegato"
                    onClicked: page.pageState.removePending(pendingTile.modelData.index)
                    background: Rectangle {
                        radius: 11
                        color: Theme.ink
                    }
                    contentItem: QvIcon {
                        name: "close"
                        size: 14
                        color: Theme.white
                    }
                }
            }
        }
    }

    component Composer: Rectangle {
        id: composerBar
        height: composerRow.height + 16 + page.bottomInset
        color: Theme.white

        QvDivider {
            width: parent.width
        }

        Item {
            id: composerRow
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 820)
            height: Math.max(field.implicitHeight, 44)

            QvPressable {
                id: attach
                objectName: "assistantAttach"
                anchors.bottom: parent.bottom
                implicitWidth: 44
                implicitHeight: 44
                ringRadius: 22
                enabled: page.pageState.attachEnabled
                Accessible.name: "Allega immagine o PDF"
                ToolTip.visible: attach.hovered
                ToolTip.text: "Allega immagine o PDF"
                onClicked: page.pageState.openAttachMenu()
                background: Rectangle {
                    radius: 22
                    color: Theme.tint(Theme.ink, attach.down ? 0.12 : attach.hovered ? 0.06 : 0)
                }
                contentItem: Item {
                    QvIcon {
                        anchors.centerIn: parent
                        visible: !page.pageState.uploading
                        name: "attach_file"
                        color: attach.enabled ? Theme.brandNavy : Theme.disabledText
                    }
                    QvProgressRing {
                        anchors.centerIn: parent
                        visible: page.pageState.uploading
                        size: 20
                    }
                }
            }
            QvTextArea {
                id: field
                objectName: "assistantField"
                anchors.left: attach.right
                anchors.leftMargin: 6
                anchors.right: send.left
                anchors.rightMargin: 8
                anchors.bottom: parent.bottom
                height: implicitHeight
                minLines: 1
                maxLines: 4
                placeholderText: "Scrivi un messaggio…"
                submitOnEnter: true
                onSubmitted: page.pageState.send()
                text: page.pageState.text
                onTextChanged: page.pageState.text = field.text
            }
            QvPressable {
                id: send
                objectName: "assistantSend"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                implicitWidth: 44
                implicitHeight: 44
                ringRadius: 22
                enabled: page.pageState.sendEnabled
                Accessible.name: "Invia"
                onClicked: page.pageState.send()
                background: Rectangle {
                    radius: 22
                    color: send.enabled ? Theme.brandNavy : Theme.disabledFill
                }
                contentItem: Item {
                    QvIcon {
                        anchors.centerIn: parent
                        visible: !page.pageState.sending
                        name: "arrow_upward"
                        color: Theme.white
                    }
                    QvProgressRing {
                        anchors.centerIn: parent
                        visible: page.pageState.sending
                        size: 20
                        color: Theme.white
                    }
                }
            }
        }
    }

}
