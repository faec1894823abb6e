pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A titled list of choices; a choice closes with its value, closing otherwise with none.
Column {
    id: root
    objectName: "menuChoiceSheet"
    required property QvDialogRequest request
    property string title: ""
    property var choices: []

    spacing: 4

    Text {
        width: root.width
        bottomPadding: 8
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    Repeater {
        model: root.choices

        ChoiceRow {
            id: choice
            required property var modelData
            objectName: "menuChoice_" + choice.modelData.value
            width: root.width
            iconName: choice.modelData.icon
            title: choice.modelData.label
            onClicked: root.request.finish(choice.modelData.value)
        }
    }
}
