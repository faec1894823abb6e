pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The editor of a news item or an event: kind, title, text, the dates of its kind, and the
// buttons its status offers.
Column {
    id: sheet
    required property QvDialogRequest request
    required property NewsEditorSheetState sheetState
    readonly property bool idle: !sheet.sheetState.busy

    objectName: "newsEditorSheet"
    spacing: 12

    Text {
        width: sheet.width
        horizontalAlignment: Text.AlignHCenter
        text: sheet.sheetState.sheetTitle
        textFormat: Text.PlainText
        font: Theme.text(18, 700).font
        color: Theme.ink
    }
    QvSegmented {
        objectName: "newsKind"
        width: Math.min(sheet.width, 320)
        anchors.horizontalCenter: parent.horizontalCenter
        enabled: !sheet.sheetState.kindLocked && sheet.idle
        opacity: enabled ? 1 : 0.6
        options: ["Novità", "Evento"]
        currentIndex: sheet.sheetState.kindIndex
        onActivated: index => sheet.sheetState.setKind(index === 1 ? "event" : "news")
    }
    QvTextField {
        objectName: "newsTitle"
        width: sheet.width
        label: "Titolo"
        Component.onCompleted: text = sheet.sheetState.titleText
        onTextChanged: sheet.sheetState.titleText = text
    }
    QvTextArea {
        objectName: "newsBody"
        width: sheet.width
        placeholderText: "Testo"
        minLines: 3
        maxLines: 8
        Component.onCompleted: text = sheet.sheetState.bodyText
        onTextChanged: sheet.sheetState.bodyText = text
    }
    ChoiceLine {
        objectName: "newsStartRow"
        visible: sheet.sheetState.isEvent
        enabled: sheet.idle
        iconName: "event"
        text: sheet.sheetState.startLabel
        onPicked: sheet.sheetState.pickStart()
    }
    ChoiceLine {
        objectName: "newsEndRow"
        visible: sheet.sheetState.isEvent
        enabled: sheet.idle
        iconName: "event_available"
        text: sheet.sheetState.endLabel
        clearable: sheet.sheetState.hasEnd
        onPicked: sheet.sheetState.pickEnd()
        onCleared: sheet.sheetState.clearEnd()
    }
    QvTextField {
        objectName: "newsPlace"
        visible: sheet.sheetState.isEvent
        width: sheet.width
        label: "Luogo (opzionale)"
        Component.onCompleted: text = sheet.sheetState.placeText
        onTextChanged: sheet.sheetState.placeText = text
    }
    ChoiceLine {
        objectName: "newsExpiryRow"
        visible: !sheet.sheetState.isEvent
        enabled: sheet.idle
        iconName: "event_busy"
        text: sheet.sheetState.expiryLabel
        clearable: sheet.sheetState.hasExpiry
        onPicked: sheet.sheetState.pickExpiry()
        onCleared: sheet.sheetState.clearExpiry()
    }
    Item { width: 1; height: 4 }
    QvButton {
        objectName: "newsPrimary"
        width: sheet.width
        text: sheet.sheetState.primaryLabel
        busy: sheet.sheetState.busy
        enabled: sheet.idle
        onClicked: sheet.sheetState.primary()
    }
    QvButton {
        objectName: "newsSecondary"
        width: sheet.width
        kind: "outlined"
        text: sheet.sheetState.secondaryLabel
        enabled: sheet.idle
        onClicked: sheet.sheetState.secondary()
    }
    QvButton {
        objectName: "newsDelete"
        visible: sheet.sheetState.canDelete
        width: sheet.width
        kind: "text"
        accent: sheet.sheetState.deleteColor
        text: "Elimina"
        enabled: sheet.idle
        onClicked: sheet.sheetState.deleteItem()
    }
}
