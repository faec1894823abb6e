pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Orari": the opening hours, then the rules; "Salva orari e regole" sends them together.
Flickable {
    id: tab
    objectName: "hoursList"
    required property HoursTabState tabState
    readonly property real inner: Math.min(tab.width - 32, 760)

    contentWidth: width
    contentHeight: column.implicitHeight + 16 + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: (tab.width - tab.inner) / 2
        y: 16
        width: tab.inner
        spacing: 0

        Text {
            text: "Orari di apertura"
            font: Theme.display(17).font
            color: Theme.ink
        }
        Item { width: 1; height: 8 }
        WeeklyEditor {
            objectName: "openingHours"
            width: column.width
            editor: tab.tabState.weeklyEditor
        }
        Item {
            width: column.width
            height: 32
            QvDivider {
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            text: "Regole"
            font: Theme.display(17).font
            color: Theme.ink
        }
        Item { width: 1; height: 8 }
        ManageSwitchRow {
            objectName: "autoConfirm"
            width: column.width
            title: "Conferma automatica"
            subtitle: "Spento = confermi tu ogni prenotazione"
            checked: tab.tabState.autoConfirm
            onToggled: on => tab.tabState.autoConfirm = on
        }
        Item { width: 1; height: 8 }
        Item {
            width: column.width
            height: Math.max(slotLabel.implicitHeight, slotChoice.implicitHeight) + 8
            Text {
                id: slotLabel
                anchors.left: parent.left
                anchors.right: slotChoice.left
                anchors.verticalCenter: parent.verticalCenter
                text: "Durata slot (min)"
                wrapMode: Text.Wrap
                font: Theme.bodyLarge.font
                color: Theme.ink
            }
            QvSegmented {
                id: slotChoice
                objectName: "slotChoice"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 180
                options: tab.tabState.slotOptions
                currentIndex: tab.tabState.slotIndex
                onActivated: index => tab.tabState.chooseSlot(index)
            }
        }
        Repeater {
            model: tab.tabState.counters
            Item {
                id: counter
                required property var modelData
                objectName: "counter_" + counter.modelData.key
                width: column.width
                height: 52
                Text {
                    anchors.left: parent.left
                    anchors.right: buttons.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: counter.modelData.label
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodyLarge.font
                    color: Theme.ink
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    MenuIconButton {
                        objectName: "down"
                        iconName: "remove"
                        tip: "Meno"
                        enabled: counter.modelData.canDown
                        onClicked: tab.tabState.step(counter.modelData.key, -1)
                    }
                    Text {
                        width: 34
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: counter.modelData.value
                        textFormat: Text.PlainText
                        font: Theme.text(16, 700).font
                        color: Theme.ink
                    }
                    MenuIconButton {
                        objectName: "up"
                        iconName: "add"
                        tip: "Più"
                        enabled: counter.modelData.canUp
                        onClicked: tab.tabState.step(counter.modelData.key, 1)
                    }
                }
            }
        }
        Item { width: 1; height: 20 }
        QvButton {
            objectName: "saveHours"
            width: column.width
            text: "Salva orari e regole"
            busy: tab.tabState.saving
            enabled: !tab.tabState.saving
            onClicked: tab.tabState.save()
        }
    }
}
