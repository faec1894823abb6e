pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A time-out scale in the theme's colours with its value label beside it. It reports where the
// user moved it; the state decides the value it then shows.
Item {
    id: root
    property int from: 10
    property int to: 60
    property int stepSize: 5
    property int value: 25
    property string valueLabel: ""
    signal moved(real position)

    implicitHeight: 44

    QvSlider {
        id: slider
        objectName: "configSlider"
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        from: root.from
        to: root.to
        stepSize: root.stepSize
        snapMode: Slider.SnapAlways
        value: root.value
        onMoved: root.moved(slider.value)
    }
    Text {
        id: label
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        horizontalAlignment: Text.AlignRight
        text: root.valueLabel
        textFormat: Text.PlainText
        font: Theme.text(14, 700).font
        color: Theme.ink
    }
}
