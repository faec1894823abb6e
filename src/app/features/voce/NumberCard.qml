pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The line's number on a dark blue card, or word that it is still being assigned.
Rectangle {
    id: root
    required property ConfigEditorState editor

    radius: Theme.cardRadius
    color: Theme.deepNavy
    implicitHeight: content.implicitHeight + 40

    Column {
        id: content
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 8

        Text {
            width: parent.width
            text: "IL NUMERO DEL TUO NEGOZIO"
            textFormat: Text.PlainText
            font.family: Theme.textFamily
            font.pixelSize: 12
            font.weight: 800
            font.letterSpacing: 1.2
            color: Theme.tint(Theme.white, 0.7)
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "voceNumber"
            width: parent.width
            text: root.editor.numberTitle
            textFormat: Text.PlainText
            font: root.editor.hasNumber ? Theme.display(28, Theme.white).font : Theme.text(17, 700).font
            color: Theme.white
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: root.editor.numberLine
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.tint(Theme.white, 0.8)
            wrapMode: Text.Wrap
        }
    }
}
