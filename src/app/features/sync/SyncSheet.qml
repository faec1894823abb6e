pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Quorvel

// What waits for the network and what needs the user, with "Sincronizza ora".
ColumnLayout {
    id: sheet
    required property QvDialogRequest request
    required property SyncSheetState sheetState
    // At most three quarters of the window; the problem list scrolls inside.
    readonly property real maxHeight: (sheet.Window.height > 0 ? sheet.Window.height : 800) * 0.75

    spacing: 0

    Text {
        Layout.fillWidth: true
        text: "Sincronizzazione"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Item { Layout.preferredHeight: 8 }
    Text {
        objectName: "pendingText"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: sheet.sheetState.pendingText
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Item { Layout.preferredHeight: 20; visible: sheet.sheetState.hasIssues }
    Text {
        visible: sheet.sheetState.hasIssues
        Layout.fillWidth: true
        text: "Da sistemare"
        font: Theme.titleSmall.font
        color: Theme.ink
    }
    Item { Layout.preferredHeight: 4; visible: sheet.sheetState.hasIssues }
    ListView {
        id: list
        objectName: "issueList"
        visible: sheet.sheetState.hasIssues
        Layout.fillWidth: true
        // The rest of the sheet (title, sentence, heading, button) takes about 180.
        Layout.preferredHeight: Math.min(list.contentHeight, Math.max(120, sheet.maxHeight - 180))
        clip: true
        interactive: list.contentHeight > list.height
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.sheetState.issues

        delegate: Item {
            id: line
            required property var modelData
            width: list.width
            implicitHeight: Math.max(56, texts.implicitHeight + 16)

            RowLayout {
                anchors.fill: parent
                spacing: 16
                QvIcon {
                    name: line.modelData.iconName
                    color: Theme.errorRed
                    Layout.alignment: Qt.AlignVCenter
                }
                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: line.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Theme.bodyLarge.font
                        color: Theme.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: line.modelData.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodyMedium.font
                        color: Theme.muted
                    }
                }
                QvButton {
                    kind: "text"
                    text: "Scarta"
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: sheet.sheetState.discard(line.modelData.opId)
                }
            }
        }
    }
    Item { Layout.preferredHeight: 20 }
    QvButton {
        objectName: "syncNowButton"
        Layout.fillWidth: true
        kind: "outlined"
        iconName: "sync"
        text: "Sincronizza ora"
        onClicked: sheet.sheetState.syncNow()
    }
}
