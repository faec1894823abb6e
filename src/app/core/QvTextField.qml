pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The theme's input: white fill, line-coloured border (navy while focused), and a label that
// moves up once the field has focus or text.
TextField {
    id: root
    property string label: ""
    property bool error: false
    readonly property bool raised: root.activeFocus || root.text.length > 0 || root.preeditText.length > 0

    font: Theme.inputText.font
    color: Theme.ink
    selectionColor: Theme.tint(Theme.brandNavy, 0.3)
    selectedTextColor: Theme.ink
    placeholderTextColor: Theme.muted
    implicitHeight: Theme.inputHeight
    leftPadding: 16
    rightPadding: 16
    topPadding: root.label !== "" ? 24 : 16
    bottomPadding: root.label !== "" ? 8 : 16
    verticalAlignment: TextInput.AlignVCenter
    passwordCharacter: "•"

    background: Rectangle {
        radius: Theme.inputRadius
        color: Theme.white
        border.width: root.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
        border.color: Theme.inputBorder(root.activeFocus, root.error)

        Text {
            x: 16
            text: root.label
            textFormat: Text.PlainText
            visible: root.label !== ""
            color: root.activeFocus ? Theme.inputBorder(true, root.error) : Theme.inputLabel.color
            font.family: Theme.inputLabel.font.family
            font.pixelSize: root.raised ? 12 : Theme.inputLabel.font.pixelSize
            y: root.raised ? 8 : (parent.height - height) / 2
        }
    }
}
