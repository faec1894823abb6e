pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Chiusure straordinarie": one row per closure with its delete icon, then "Aggiungi chiusura".
// The rows and the button wait while a write runs.
Column {
    id: sheet
    objectName: "closuresSheet"
    required property QvDialogRequest request
    required property ClosuresSheetState sheetState
    // The state, which decides on a dismissal.
    property QtObject leaveGuard: null

    spacing: 0
    bottomPadding: 16

    Text {
        width: sheet.width
        text: "Chiusure straordinarie"
        font.family: Theme.titleLarge.font.family
        font.pixelSize: Theme.titleLarge.font.pixelSize
        font.weight: 800
        color: Theme.titleLarge.color
    }
    Item { width: 1; height: 4 }
    Text {
        width: sheet.width
        text: "Nei giorni chiusi il sito non accetta prenotazioni."
        wrapMode: Text.Wrap
        font: Theme.text(13).font
        color: Theme.muted
    }
    Item { width: 1; height: 12 }
    Text {
        objectName: "noClosures"
        visible: sheet.sheetState.closures.length === 0
        width: sheet.width
        text: "Nessuna chiusura in programma"
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Repeater {
        model: sheet.sheetState.closures
        Item {
            id: closureRow
            required property var modelData
            objectName: "closure_" + closureRow.modelData.id
            width: sheet.width
            height: Math.max(56, texts.implicitHeight + 16)
            Column {
                id: texts
                anchors.left: parent.left
                anchors.right: deleteButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: closureRow.modelData.title
                    textFormat: Text.PlainText
                    font: Theme.text(15, 700).font
                    color: Theme.ink
                }
                Text {
                    visible: closureRow.modelData.note !== ""
                    width: parent.width
                    text: closureRow.modelData.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.bodySmall.font
                    color: Theme.muted
                }
            }
            QvPressable {
                id: deleteButton
                objectName: "deleteClosure"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                ringRadius: 20
                enabled: !sheet.sheetState.busy
                Accessible.name: "Elimina"
                onClicked: sheet.sheetState.remove(closureRow.modelData.id)
                background: Rectangle {
                    radius: 20
                    color: Theme.tint(Theme.errorRed, deleteButton.down ? 0.16 : deleteButton.hovered ? 0.08 : 0)
                }
                contentItem: Item {
                    QvIcon {
                        anchors.centerIn: parent
                        name: "delete_outline"
                        color: deleteButton.enabled ? Theme.errorRed : Theme.disabledText
                    }
                }
            }
        }
    }
    Item { width: 1; height: 8 }
    QvButton {
        objectName: "addClosure"
        width: sheet.width
        iconName: "add"
        text: "Aggiungi chiusura"
        enabled: !sheet.sheetState.busy
        busy: sheet.sheetState.busy
        onClicked: sheet.sheetState.add()
    }
}
