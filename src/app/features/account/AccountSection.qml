pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Il tuo account": the signed-in user, and under the expandable head the account's rows.
Column {
    id: root
    objectName: "accountSection"
    required property AccountSectionState pageState

    width: parent ? parent.width : 360
    spacing: 0

    PageLife {
        page: root
        pageState: root.pageState
    }

    // Opened, the new rows come into view in the page that scrolls the block: each time the
    // page's content grows while they are laid out, until the view got there or the user
    // scrolls it himself.
    readonly property bool opened: root.pageState.expanded
    property bool revealing: false
    readonly property Flickable scroller: root.findScroller()
    onOpenedChanged: root.revealing = root.opened

    function findScroller(): Flickable {
        for (let p = root.parent; p; p = p.parent) {
            if (p instanceof Flickable)
                return p;
        }
        return null;
    }
    function reveal() {
        const view = root.scroller;
        const from = revealAnimation.running ? revealAnimation.to : view.contentY;
        const top = card.mapToItem(view.contentItem, 0, 0).y;
        const to = Qv.revealContentY(from, view.height, top, top + card.height, 16);
        if (to !== from) {
            revealAnimation.to = to;
            revealAnimation.restart();
        }
    }
    Connections {
        target: root.scroller
        enabled: root.revealing
        function onContentHeightChanged() { root.reveal(); }
        function onMovementStarted() { root.revealing = false; }
    }
    NumberAnimation {
        id: revealAnimation
        target: root.scroller
        property: "contentY"
        duration: 220
        easing.type: Easing.OutCubic
        onFinished: root.revealing = false
    }

    component AccountRow: Item {
        id: row
        property string icon
        property string title
        property string subtitle: ""
        property color tone: Theme.ink
        property int weight: 600
        property bool chevron: true
        property bool tile: true
        property alias trailing: trailingSlot.data
        property alias focusPolicy: press.focusPolicy
        signal clicked()

        width: root.width - 32
        x: 16
        implicitHeight: Math.max(56, texts.implicitHeight + 20)

        QvPressable {
            id: press
            anchors.fill: parent
            // Inside the card: the rows touch.
            ringOffset: -2
            ringRadius: 12
            onClicked: row.clicked()
        }
        ShortcutIcon {
            id: iconTile
            visible: row.tile
            icon: row.icon
            anchors.verticalCenter: parent.verticalCenter
        }
        QvIcon {
            visible: !row.tile
            name: row.icon
            color: row.tone
            x: 8
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            anchors.left: iconTile.right
            anchors.leftMargin: 14
            anchors.right: trailingSlot.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                font: Theme.text(15, row.weight).font
                color: row.tone
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailingSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
            QvIcon {
                visible: row.chevron
                name: "chevron_right"
                color: Theme.muted
            }
        }
    }

    component RowDivider: Rectangle {
        x: 16 + 40 + 14
        width: root.width - x - 16
        height: Theme.dividerThickness
        color: Theme.line
    }

    QvEyebrow { text: "Il tuo account" }

    QvCard {
        id: card
        width: root.width
        padding: 0
        height: body.implicitHeight

        Column {
            id: body
            width: parent.width

            Item {
                objectName: "accountHead"
                width: parent.width
                height: 72

                QvPressable {
                    anchors.fill: parent
                    ringOffset: -4
                    ringRadius: Theme.cardRadius
                    onClicked: root.pageState.expanded = !root.pageState.expanded
                }
                Rectangle {
                    id: avatar
                    x: 16
                    width: 40
                    height: 40
                    radius: 20
                    color: Theme.amber
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "accountLetter"
                        anchors.centerIn: parent
                        text: root.pageState.letter
                        textFormat: Text.PlainText
                        font: Theme.display(17, Theme.ink).font
                        color: Theme.ink
                    }
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 14
                    anchors.right: expandIcon.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: root.pageState.title
                        textFormat: Text.PlainText
                        font: Theme.text(16, 700).font
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        visible: root.pageState.subtitle !== ""
                        text: root.pageState.subtitle
                        textFormat: Text.PlainText
                        font: Theme.bodySmall.font
                        color: Theme.muted
                        elide: Text.ElideRight
                    }
                }
                QvIcon {
                    id: expandIcon
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.pageState.expanded ? "expand_less" : "expand_more"
                    color: Theme.muted
                }
            }

            Column {
                width: parent.width
                visible: root.pageState.expanded

                QvDivider { width: parent.width }

                Column {
                    width: parent.width
                    visible: root.pageState.onCallTile !== null

                    AccountRow {
                        id: onCallRow
                        objectName: "onCallRow"
                        icon: "phone_in_talk"
                        title: "Disponibile alle chiamate"
                        subtitle: root.pageState.onCallTile ? root.pageState.onCallTile.subtitle : ""
                        chevron: false
                        focusPolicy: Qt.NoFocus  // the switch takes the focus
                        trailing: QvSwitch {
                            id: onCallSwitch
                            objectName: "onCallSwitch"
                            checked: root.pageState.onCallTile ? root.pageState.onCallTile.checked : false
                            enabled: root.pageState.onCallTile ? root.pageState.onCallTile.switchEnabled : false
                            onToggled: {
                                const wanted = onCallSwitch.checked
                                // Back to what the service confirmed until it answers.
                                onCallSwitch.checked = Qt.binding(() => root.pageState.onCallTile ? root.pageState.onCallTile.checked : false)
                                root.pageState.onCallTile.set(wanted)
                            }
                        }
                    }
                    RowDivider {}
                }

                Column {
                    width: parent.width
                    visible: root.pageState.operatorTile !== null

                    AccountRow {
                        objectName: "operatorRow"
                        icon: "headset_mic"
                        title: "Disponibile per le chiamate di assistenza"
                        subtitle: root.pageState.operatorTile ? root.pageState.operatorTile.subtitle : ""
                        chevron: false
                        focusPolicy: Qt.NoFocus  // the switch takes the focus
                        trailing: QvSwitch {
                            id: operatorSwitch
                            objectName: "operatorSwitch"
                            checked: root.pageState.operatorTile ? root.pageState.operatorTile.checked : false
                            enabled: root.pageState.operatorTile ? !root.pageState.operatorTile.saving : false
                            onToggled: {
                                const wanted = operatorSwitch.checked
                                operatorSwitch.checked = Qt.binding(() => root.pageState.operatorTile ? root.pageState.operatorTile.checked : false)
                                root.pageState.operatorTile.set(wanted)
                            }
                        }
                    }
                    RowDivider {}
                }

                Column {
                    width: parent.width
                    visible: root.pageState.showsModules

                    AccountRow {
                        objectName: "modulesRow"
                        icon: "extension"
                        title: "Moduli e abbonamento"
                        onClicked: root.pageState.openModules()
                    }
                    RowDivider {}
                }

                AccountRow {
                    objectName: "alexaRow"
                    icon: "mic"
                    title: "Assistente vocale (Alexa)"
                    subtitle: "Parla con Quorvel a mani libere"
                    onClicked: root.pageState.openAlexa()
                }
                RowDivider {}
                AccountRow {
                    objectName: "changeSiteRow"
                    icon: "swap_horiz"
                    title: "Cambia sito"
                    subtitle: root.pageState.siteName
                    onClicked: root.pageState.changeSite()
                }
                RowDivider {}
                AccountRow {
                    objectName: "phoneRow"
                    icon: "phone"
                    title: "Il mio telefono"
                    subtitle: "Per riconoscerti e, in futuro, ricevere le chiamate"
                    onClicked: root.pageState.editPhone()
                }
                RowDivider {}
                AccountRow {
                    objectName: "logoutRow"
                    icon: "logout"
                    title: "Esci"
                    tone: Theme.errorRed
                    weight: 700
                    tile: false
                    chevron: false
                    onClicked: root.pageState.logout()
                }
            }
        }
    }
}
