import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A page of four buttons in two rows and a text field under them, pushed over the tabs.
Item {
    objectName: "focusGrid"
    Grid {
        x: 40
        y: 40
        columns: 2
        spacing: 24
        Repeater {
            model: ["a", "b", "c", "d"]
            delegate: QvButton {
                required property string modelData
                objectName: "grid_" + modelData
                text: modelData
                width: 120
            }
        }
    }
    TextField {
        objectName: "grid_field"
        x: 40
        y: 200
        width: 200
        text: "testo"
    }
}
