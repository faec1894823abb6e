pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Il tuo account": the signed-in user, and under the expandable head the account's rows.
Column {
    id: root
    objectName: "accountSection"
    required property AccountSectionState section

    width: parent ? parent.width : 360
    spacing: 0

    // The navigation stack the section's pages go on: the nearest one above it.
    function findStack(): StackView {
        for (let p = root.parent; p; p = p.parent) {
            if (p.StackView.view)
                return p.StackView.view;
        }
        return null;
    }

    Connections {
        target: root.section
        function onOpenPage(url, properties) {
            const stack = root.findStack();
            if (stack)
                stack.push(url, properties);
        }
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
                font: Theme.text(15, row.weight).font
                color: row.tone
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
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
                    onClicked: root.section.expanded = !root.section.expanded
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
                        text: root.section.letter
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
                        text: root.section.title
                        font: Theme.text(16, 700).font
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        visible: root.section.subtitle !== ""
                        text: root.section.subtitle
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
                    name: root.section.expanded ? "expand_less" : "expand_more"
                    color: Theme.muted
                }
            }

            Column {
                width: parent.width
                visible: root.section.expanded

                QvDivider { width: parent.width }

                Column {
                    width: parent.width
                    visible: root.section.onCallTile !== null

                    AccountRow {
                        id: onCallRow
                        objectName: "onCallRow"
                        icon: "phone_in_talk"
                        title: "Disponibile alle chiamate"
                        subtitle: root.section.onCallTile ? root.section.onCallTile.subtitle : ""
                        chevron: false
                        focusPolicy: Qt.NoFocus  // the switch takes the focus
                        trailing: Switch {
                            id: onCallSwitch
                            objectName: "onCallSwitch"
                            checked: root.section.onCallTile ? root.section.onCallTile.checked : false
                            enabled: root.section.onCallTile ? root.section.onCallTile.switchEnabled : false
                            onToggled: {
                                const wanted = onCallSwitch.checked
                                // Back to what the service confirmed until it answers.
                                onCallSwitch.checked = Qt.binding(() => root.section.onCallTile ? root.section.onCallTile.checked : false)
                                root.section.onCallTile.set(wanted)
                            }
                        }
                    }
                    RowDivider {}
                }

                Column {
                    width: parent.width
                    visible: root.section.operatorTile !== null

                    AccountRow {
                        objectName: "operatorRow"
                        icon: "headset_mic"
                        title: "Disponibile per le chiamate di assistenza"
                        subtitle: root.section.operatorTile ? root.section.operatorTile.subtitle : ""
                        chevron: false
                        focusPolicy: Qt.NoFocus  // the switch takes the focus
                        trailing: Switch {
                            id: operatorSwitch
                            objectName: "operatorSwitch"
                            checked: root.section.operatorTile ? root.section.operatorTile.checked : false
                            enabled: root.section.operatorTile ? !root.section.operatorTile.saving : false
                            onToggled: {
                                const wanted = operatorSwitch.checked
                                operatorSwitch.checked = Qt.binding(() => root.section.operatorTile ? root.section.operatorTile.checked : false)
                                root.section.operatorTile.set(wanted)
                            }
                        }
                    }
                    RowDivider {}
                }

                Column {
                    width: parent.width
                    visible: root.section.showsModules

                    AccountRow {
                        objectName: "modulesRow"
                        icon: "extension"
                        title: "Moduli e abbonamento"
                        onClicked: root.section.openModules()
                    }
                    RowDivider {}
                }

                AccountRow {
                    objectName: "alexaRow"
                    icon: "mic"
                    title: "Assistente vocale (Alexa)"
                    subtitle: "Parla con Quorvel a mani libere"
                    onClicked: root.section.openAlexa()
                }
                RowDivider {}
                AccountRow {
                    objectName: "changeSiteRow"
                    icon: "swap_horiz"
                    title: "Cambia sito"
                    subtitle: root.section.siteName
                    onClicked: root.section.changeSite()
                }
                RowDivider {}
                AccountRow {
                    objectName: "phoneRow"
                    icon: "phone"
                    title: "Il mio telefono"
                    subtitle: "Per riconoscerti e, in futuro, ricevere le chiamate"
                    onClicked: root.section.editPhone()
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
                    onClicked: root.section.logout()
                }
            }
        }
    }
}
