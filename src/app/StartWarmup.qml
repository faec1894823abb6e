pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Drawn under an opaque cover between the root page's first frame and the first page: a glyph
// in each of the kit's faces and one of each of its shapes. The render thread then opens the
// fonts and builds the shaders while the interface thread makes the first page, instead of
// doing all of it in that page's first frame.
Item {
    Row {
        Repeater {
            model: [Theme.titleLarge.font, Theme.titleMedium.font, Theme.bodyMedium.font, Theme.labelLarge.font,
                Theme.chipLabel.font, Theme.filledButtonText.font]
            delegate: Text {
                required property font modelData
                font: modelData
                text: "a"
            }
        }
        QvIcon {
            name: "home"
        }
        QvCard {
            width: 40
            height: 40
        }
        Rectangle {
            width: 40
            height: 40
            radius: 12
            border.width: 1
            border.color: Theme.line
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.brandNavy }
                GradientStop { position: 1; color: Theme.deepNavy }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.cream
    }
}
