pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The search box: pale, borderless, a search icon in front; 16 from the sides and 10 below
// what is above it. `edited` gets the whole text at every change.
Item {
    id: root
    property string hint
    property alias text: field.text
    signal edited(string text)

    implicitWidth: parent ? parent.width : 320
    implicitHeight: field.implicitHeight + 10

    TextField {
        id: field
        x: 16
        y: 10
        width: root.width - 32
        implicitHeight: 44
        leftPadding: 44
        rightPadding: 14
        font: Theme.bodyLarge.font
        color: Theme.ink
        placeholderText: root.hint
        placeholderTextColor: Theme.muted
        selectionColor: Theme.tint(Theme.brandNavy, 0.3)
        selectedTextColor: Theme.ink
        verticalAlignment: TextInput.AlignVCenter
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: root.edited(field.text)

        background: Rectangle {
            radius: Theme.inputRadius
            color: Theme.pale
            QvIcon {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.muted
            }
        }
    }
}
