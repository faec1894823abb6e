pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Squillo dell'app": how long the app rings before the fallback, and what the fallback is.
Column {
    id: root
    required property ConfigEditorState editor

    QvEyebrow {
        width: parent.width
        text: "Squillo dell'app"
    }
    QvCard {
        width: parent.width
        Column {
            width: parent.width
            spacing: 8
            Text {
                objectName: "voceRingTimeout"
                width: parent.width
                text: root.editor.ringTimeoutLabel
                textFormat: Text.PlainText
                font: Theme.text(15, 600).font
                color: Theme.ink
                wrapMode: Text.Wrap
            }
            ConfigSlider {
                objectName: "voceRingSlider"
                width: parent.width
                from: root.editor.timeoutFrom
                to: root.editor.timeoutTo
                stepSize: root.editor.timeoutStep
                value: root.editor.ringTimeoutSec
                valueLabel: root.editor.ringSliderLabel
                onMoved: position => root.editor.moveRingTimeout(position)
            }
            Text {
                width: parent.width
                text: "Se nessuno risponde"
                textFormat: Text.PlainText
                font: Theme.bodySmall.font
                color: Theme.muted
            }
            ConfigChoiceList {
                x: -8
                width: parent.width + 16
                choices: root.editor.ringNoAnswerChoices
                onChosen: value => root.editor.setRingNoAnswer(value)
            }
        }
    }
}
