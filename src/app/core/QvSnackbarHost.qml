pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The app's snack bar, at the bottom centre of the window: 420 wide at most, ink on white
// text. Put one at the window's root, filling it.
Item {
    id: root
    required property QvSnackbar snackbar

    z: 1100

    Rectangle {
        id: bar
        readonly property bool shown: root.snackbar.showing
        width: Math.min(root.width - 32, Theme.snackWidth)
        height: label.implicitHeight + 28
        radius: Theme.snackRadius
        color: Theme.ink
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - height - 16 + (bar.shown ? 0 : 12)
        opacity: bar.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160 } }
        Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        QvShadow {
            radius: Theme.snackRadius
            blur: 10
            offsetY: 3
            color: Theme.tint(Theme.ink, 0.25)
        }
        Text {
            id: label
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            // Keeps the last text while it fades out.
            text: ""
            textFormat: Text.PlainText
            font: Theme.snackText.font
            color: Theme.snackText.color
            wrapMode: Text.Wrap
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.snackbar.dismiss()
        }
    }
    // Where the bar stands once in, for the floating buttons to keep clear of.
    Binding {
        target: Qv
        property: "snackArea"
        value: bar.shown ? root.mapToItem(null, bar.x, root.height - bar.height - 16, bar.width, bar.height)
                         : Qt.rect(0, 0, 0, 0)
    }
    function takeText() {
        if (root.snackbar.text !== "")
            label.text = root.snackbar.text;
    }
    // A message already up when the host is made shows too.
    Component.onCompleted: root.takeText()
    Connections {
        target: root.snackbar
        function onCurrentChanged() { root.takeText(); }
    }
}
