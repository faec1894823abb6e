pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A bookable service: name, duration on a slider, price, description and, for an existing
// one, whether customers can book it. The fields and the button wait while it is sent.
Column {
    id: sheet
    objectName: "serviceSheet"
    required property QvDialogRequest request
    required property ServiceSheetState sheetState
    // The state, which decides on a dismissal.
    property QtObject leaveGuard: null
    readonly property bool idle: !sheet.sheetState.busy

    spacing: 12
    topPadding: 4
    bottomPadding: 24

    Text {
        width: sheet.width
        text: sheet.sheetState.title
        textFormat: Text.PlainText
        font: Theme.display(20).font
        color: Theme.ink
    }
    QvTextField {
        objectName: "serviceName"
        width: sheet.width
        label: "Nome del servizio"
        enabled: sheet.idle
        text: sheet.sheetState.name
        onTextEdited: sheet.sheetState.name = text
    }
    Item {
        width: sheet.width
        height: Math.max(slider.implicitHeight, 40)
        Text {
            id: durationLabel
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Durata: "
            font: Theme.bodyLarge.font
            color: Theme.ink
        }
        QvSlider {
            id: slider
            objectName: "durationSlider"
            anchors.left: durationLabel.right
            anchors.right: durationText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            enabled: sheet.idle
            from: 5
            to: 240
            stepSize: 5
            value: sheet.sheetState.sliderValue
            Accessible.name: sheet.sheetState.durationText
            onMoved: sheet.sheetState.sliderValue = slider.value
        }
        Text {
            id: durationText
            objectName: "durationText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 58
            horizontalAlignment: Text.AlignRight
            text: sheet.sheetState.durationText
            textFormat: Text.PlainText
            font: Theme.text(15, 700).font
            color: Theme.ink
        }
    }
    QvTextField {
        objectName: "servicePrice"
        width: sheet.width
        label: "Prezzo € (facoltativo)"
        leftPadding: 16 + euroSign.implicitWidth
        enabled: sheet.idle
        error: sheet.sheetState.priceError !== ""
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: sheet.sheetState.priceText
        onTextEdited: sheet.sheetState.priceText = text
        // The prefix on the line of the typed text.
        Text {
            id: euroSign
            x: 16
            y: parent.topPadding
            height: parent.height - parent.topPadding - parent.bottomPadding
            verticalAlignment: Text.AlignVCenter
            text: "€ "
            font: Theme.inputText.font
            color: Theme.muted
        }
    }
    Text {
        objectName: "priceError"
        visible: sheet.sheetState.priceError !== ""
        width: sheet.width
        text: sheet.sheetState.priceError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.text(13, 600).font
        color: Theme.errorRed
    }
    QvTextArea {
        objectName: "serviceDescription"
        width: sheet.width
        placeholderText: "Descrizione (facoltativa)"
        minLines: 1
        maxLines: 2
        enabled: sheet.idle
        text: sheet.sheetState.description
        onTextChanged: sheet.sheetState.description = text
    }
    ManageSwitchRow {
        objectName: "serviceActive"
        visible: !sheet.sheetState.isNew
        width: sheet.width
        title: "Attivo (prenotabile)"
        enabled: sheet.idle
        checked: sheet.sheetState.active
        onToggled: on => sheet.sheetState.active = on
    }
    QvButton {
        objectName: "saveService"
        width: sheet.width
        text: sheet.sheetState.saveLabel
        busy: sheet.sheetState.busy
        enabled: sheet.idle
        onClicked: sheet.sheetState.save()
    }
}
