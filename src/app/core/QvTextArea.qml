pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The theme's multi-line input, drawn like QvTextField: as high as `minLines` to `maxLines`
// lines of its text; longer text scrolls inside it. With `submitOnEnter`, Enter sends
// `submitted` and Shift+Enter breaks the line; a word still being composed by an input method
// takes its Enter itself.
Item {
    id: root
    property alias text: area.text
    property alias placeholderText: area.placeholderText
    property int minLines: 3
    property int maxLines: 6
    property bool submitOnEnter: false
    readonly property real padding: 14

    signal submitted()

    function focusField() {
        area.forceActiveFocus();
    }

    implicitHeight: Math.min(Math.max(area.implicitHeight, root.linesHeight(root.minLines)), root.linesHeight(root.maxLines))

    function linesHeight(lines: int): real {
        return lines * metrics.lineSpacing + 2 * root.padding;
    }

    FontMetrics {
        id: metrics
        font: Theme.inputText.font
    }

    Rectangle {
        anchors.fill: parent
        radius: Theme.inputRadius
        color: Theme.white
        border.width: area.activeFocus ? Theme.inputFocusedBorderWidth : Theme.inputBorderWidth
        border.color: Theme.inputBorder(area.activeFocus, false)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: area.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        TextArea.flickable: TextArea {
            id: area
            font: Theme.inputText.font
            color: Theme.ink
            selectionColor: Theme.tint(Theme.brandNavy, 0.3)
            selectedTextColor: Theme.ink
            placeholderTextColor: Theme.muted
            wrapMode: TextEdit.Wrap
            padding: root.padding
            leftPadding: 16
            rightPadding: 16
            background: null

            Keys.onPressed: event => {
                if (!root.submitOnEnter || area.inputMethodComposing)
                    return;
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !(event.modifiers & Qt.ShiftModifier)) {
                    event.accepted = true;
                    root.submitted();
                }
            }
        }
    }
}
