pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Cerca": one field, then the hint, the "Niente per" block or the hits grouped by kind.
Rectangle {
    id: page
    objectName: "searchPage"
    required property SearchPageState pageState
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
        title: "Cerca"
        subtitle: "In tutto il tuo negozio"
        back: true
    }

    // The navigator gives the focus to the page it shows: it goes on to the field.
    onActiveFocusChanged: {
        if (page.activeFocus)
            field.focusField();
    }

    // The field and its failure line keep the column of the hits: its width plus the field's
    // margins.
    QvCentered {
        id: fieldColumn
        anchors.top: header.bottom
        width: parent.width
        height: fieldStack.height
        maxWidth: Theme.contentMaxWidth + 32

        Column {
            id: fieldStack
            width: parent.width

            QvSearchField {
                id: field
                objectName: "searchField"
                width: parent.width
                topGap: 12
                hint: "Clienti, prenotazioni, ordini, piatti…"
                busy: page.pageState.loading
                text: page.pageState.query
                onEdited: text => page.pageState.query = text
                onAccepted: page.pageState.submit()
                Component.onCompleted: field.focusField()
            }
            Text {
                id: failure
                objectName: "searchFailure"
                x: 20
                width: parent.width - 40
                topPadding: 6
                bottomPadding: 6
                visible: page.pageState.failureText !== ""
                text: page.pageState.failureText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.errorRed
            }
        }
    }

    Item {
        id: body
        anchors.top: fieldColumn.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true  // a long message stays under the field

        QvEmpty {
            objectName: "searchHint"
            visible: page.pageState.view === "hint"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - height) / 2)
            width: Math.min(parent.width - 48, 420)
            message: "Scrivi almeno due lettere:\ncerchiamo ovunque, in un colpo solo."
            animated: page.animated && visible
        }
        QvEmpty {
            objectName: "searchNone"
            visible: page.pageState.view === "none"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - height) / 2)
            width: Math.min(parent.width - 48, 420)
            message: page.pageState.noneText
            animated: page.animated && visible
        }

        ListView {
            id: list
            objectName: "searchList"
            visible: page.pageState.view === "list"
            anchors.fill: parent
            topMargin: 4
            bottomMargin: page.bottomInset + 24
            clip: true
            model: page.pageState.groups

            // The list scrolls across the whole width; its hits keep the page's column.
            delegate: QvCentered {
                id: group
                required property var modelData
                x: 16
                width: ListView.view.width - 32
                height: hits.height

                Column {
                    id: hits
                    width: parent.width
                    spacing: 8

                    QvEyebrow {
                        width: hits.width
                        text: group.modelData.label
                    }
                    Repeater {
                        model: group.modelData.hits

                        QvPressable {
                            id: card
                            required property var modelData
                            objectName: "searchHit" + card.modelData.index
                            width: hits.width
                            height: 64
                            ringRadius: Theme.cardRadius
                            onClicked: page.pageState.open(card.modelData.index)

                            background: QvCard {}
                            contentItem: Item {}

                            QvIcon {
                                id: kindIcon
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                name: group.modelData.icon
                                color: Theme.brandNavy
                            }
                            Column {
                                anchors.left: kindIcon.right
                                anchors.leftMargin: 16
                                anchors.right: chevron.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2

                                Text {
                                    width: parent.width
                                    text: card.modelData.title
                                    textFormat: Text.PlainText
                                    font: Theme.text(15, 600).font
                                    color: Theme.ink
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Text {
                                    width: parent.width
                                    visible: card.modelData.secondLine !== ""
                                    text: card.modelData.secondLine
                                    textFormat: Text.PlainText
                                    font: Theme.bodySmall.font
                                    color: Theme.muted
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                            QvIcon {
                                id: chevron
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron_right"
                                color: Theme.muted
                            }
                        }
                    }
                }
            }
        }
    }
}
