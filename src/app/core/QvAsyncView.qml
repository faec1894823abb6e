pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The faces of a data screen: a progress ring only until the first answer, then the content
// (kept while it reloads) or, without a value, the error with an optional retry button.
Item {
    id: root
    property bool loading: false
    property bool hasValue: false
    property string errorText: ""
    property string retryLabel: ""
    default property alias content: holder.data
    signal retry()

    readonly property int face: Qv.face(root.loading, root.hasValue, root.errorText !== "")

    Item {
        id: holder
        anchors.fill: parent
        visible: root.face === Qv.Content
    }
    QvProgressRing {
        anchors.centerIn: parent
        visible: root.face === Qv.Progress
        size: 36
        strokeWidth: 3
    }
    Column {
        visible: root.face === Qv.Error
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 420)
        spacing: 16

        Text {
            width: parent.width
            text: root.errorText
            textFormat: Text.PlainText
            color: Theme.muted
            font: Theme.bodyMedium.font
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        QvButton {
            visible: root.retryLabel !== ""
            kind: "outlined"
            text: root.retryLabel
            enabled: !root.loading
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: root.retry()
        }
    }
}
