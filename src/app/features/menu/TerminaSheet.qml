pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Until when a dish is sold out; a choice closes with its scope.
Column {
    id: root
    objectName: "terminaSheet"
    required property QvDialogRequest request
    property string title: ""
    property var choices: []

    spacing: 4

    Text {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Text {
        width: root.width
        bottomPadding: 8
        text: "Fino a quando non è più disponibile?"
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Repeater {
        model: root.choices

        ChoiceRow {
            required property var modelData
            objectName: "terminaScope_" + modelData.scope
            width: root.width
            iconName: "timer_off"
            title: modelData.label
            onClicked: root.request.finish(modelData.scope)
        }
    }
}
