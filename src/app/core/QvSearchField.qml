pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The search box: pale, borderless, a search icon in front; 16 from the sides and `topGap`
// (10) below what is above it. `edited` gets the whole text at every change, `accepted` the
// keyboard's search action; while `busy` a small ring spins at its end.
Item {
    id: root
    property string hint
    property alias text: field.text
    property real topGap: 10
    property bool busy: false
    signal edited(string text)
    signal accepted(string text)

    function focusField() { field.forceActiveFocus() }

    implicitWidth: parent ? parent.width : 320
    implicitHeight: field.implicitHeight + root.topGap

    TextField {
        id: field
        x: 16
        y: root.topGap
        width: root.width - 32
        implicitHeight: 44
        leftPadding: 44
        rightPadding: root.busy ? 40 : 14
        font: Theme.bodyLarge.font
        color: Theme.ink
        placeholderText: root.hint
        placeholderTextColor: Theme.muted
        selectionColor: Theme.tint(Theme.brandNavy, 0.3)
        selectedTextColor: Theme.ink
        verticalAlignment: TextInput.AlignVCenter
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: root.edited(field.text)
        onAccepted: root.accepted(field.text)
        EnterKey.type: Qt.EnterKeySearch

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
            QvProgressRing {
                objectName: "searchBusy"
                visible: root.busy
                size: 16
                strokeWidth: 2
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
