pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Moduli e abbonamento": the site's modules, then those announced for later.
Rectangle {
    id: root
    objectName: "modulesPage"
    required property ModulesPageState pageState
    property bool animated: true

    color: Theme.cream

    PageLife {
        page: root
        pageState: root.pageState
    }

    component ModuleCard: QvCard {
        id: card
        required property var module
        property bool soon: false
        width: parent ? parent.width : 0

        Column {
            width: parent.width
            spacing: 6

            Item {
                width: parent.width
                height: Math.max(label.implicitHeight, 26)
                Text {
                    id: label
                    width: parent.width - 40
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.module.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.titleSmall.font
                    color: card.soon ? Theme.muted : Theme.ink
                }
                Rectangle {
                    objectName: "moduleActive"
                    visible: !card.soon && card.module.active
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    radius: 13
                    color: Theme.statusGreen
                    QvIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 18
                        color: Theme.white
                    }
                }
                Text {
                    visible: card.soon
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Presto"
                    textFormat: Text.PlainText
                    font: Theme.labelMedium.font
                    color: Theme.muted
                }
            }
            Text {
                width: parent.width
                text: card.module.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            Item {
                visible: !card.soon && card.module.configurable === true
                width: parent.width
                height: visible ? configure.implicitHeight + 6 : 0
                QvButton {
                    id: configure
                    objectName: "configure-" + card.module.id
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    kind: "outlined"
                    compact: true
                    iconName: "tune"
                    text: "Configura"
                    onClicked: root.pageState.configure(card.module.id)
                }
            }
        }
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Moduli e abbonamento"
        back: true
    }

    Item {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        BusyIndicator {
            objectName: "modulesLoading"
            anchors.centerIn: parent
            visible: root.pageState.view === "loading"
            running: visible
        }

        Column {
            objectName: "modulesFailed"
            visible: root.pageState.view === "failed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            Text {
                width: parent.width
                text: root.pageState.failureText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.bodyMedium.font
                color: Theme.ink
            }
            QvButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Riprova"
                onClicked: root.pageState.retry()
            }
        }

        Flickable {
            objectName: "modulesList"
            visible: root.pageState.view === "list"
            anchors.fill: parent
            contentHeight: list.height + 32
            clip: true

            QvCentered {
                x: 16
                y: 16
                width: parent.width - 32
                Column {
                    id: list
                    width: parent.width
                    spacing: 12

                    Repeater {
                        model: root.pageState.available
                        delegate: ModuleCard {
                            required property var modelData
                            module: modelData
                        }
                    }
                    Text {
                        objectName: "comingSoonHeading"
                        topPadding: 12
                        text: "In arrivo"
                        textFormat: Text.PlainText
                        font: Theme.titleMedium.font
                        color: Theme.ink
                    }
                    Repeater {
                        model: root.pageState.comingSoon
                        delegate: ModuleCard {
                            required property var modelData
                            module: modelData
                            soon: true
                        }
                    }
                }
            }
        }
    }
}
