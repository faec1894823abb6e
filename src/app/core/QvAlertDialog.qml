pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A message dialog: title, text, and its buttons right-aligned ([{label, value, destructive}]).
Column {
    id: root
    required property QvDialogRequest request
    property string title
    property string text
    property var buttons: []

    spacing: 16

    Text {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        visible: root.title !== ""
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
        wrapMode: Text.Wrap
    }
    Text {
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        visible: root.text !== ""
        font: Theme.bodyMedium.font
        color: Theme.muted
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
    Row {
        anchors.right: parent.right
        spacing: 8

        Repeater {
            model: root.buttons

            QvButton {
                required property var modelData
                kind: "text"
                text: modelData.label
                destructive: modelData.destructive === true
                onClicked: root.request.finish(modelData.value)
            }
        }
    }
}
