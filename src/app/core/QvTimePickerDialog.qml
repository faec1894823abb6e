pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The time picker dialog of QvDialogs::pickTime: hours and minutes on two wheels.
Column {
    id: root
    required property QvDialogRequest request
    required property QvTimePickerModel model

    spacing: 12

    QvEyebrow {
        text: root.model.title
        topPadding: 0
        bottomPadding: 0
    }
    Text {
        text: root.model.headline
        textFormat: Text.PlainText
        font: Theme.headlineMedium.font
        color: Theme.headlineMedium.color
        leftPadding: 4
    }
    QvDivider { width: root.width }

    component Wheel: Tumbler {
        id: wheel
        visibleItemCount: 5
        // The wrapping (path) view of 6.4 does not show this delegate; a plain list does.
        wrap: false
        implicitWidth: 72
        implicitHeight: 200

        background: Rectangle {
            width: wheel.width
            height: 40
            y: (wheel.height - height) / 2
            radius: 12
            color: Theme.pale
        }
        delegate: Component {
            Text {
                id: entry
                required property string modelData
                text: entry.modelData
                textFormat: Text.PlainText
                font: Theme.text(22, 700).font
                color: Theme.ink
                opacity: 1.0 - Math.abs(entry.Tumbler.displacement) / (wheel.visibleItemCount / 2)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Wheel {
            id: hoursWheel
            model: root.model.hours
            currentIndex: root.model.hourIndex
            onCurrentIndexChanged: root.model.hourIndex = hoursWheel.currentIndex
        }
        Text {
            text: ":"
            font: Theme.text(22, 700).font
            color: Theme.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Wheel {
            id: minutesWheel
            model: root.model.minutes
            currentIndex: root.model.minuteIndex
            onCurrentIndexChanged: root.model.minuteIndex = minutesWheel.currentIndex
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            kind: "text"
            text: root.model.cancelLabel
            onClicked: root.request.dismiss()
        }
        QvButton {
            kind: "text"
            text: root.model.confirmLabel
            onClicked: root.model.accept(root.request)
        }
    }
}
