pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A running call over the whole window: who is on the line, the counter, and mute, hang up and
// loudspeaker. Only the call's end or "Riaggancia" takes it away (its state says no to back).
Rectangle {
    id: screen
    objectName: "inCallScreen"
    required property InCallScreenState pageState

    color: Theme.deepNavy

    PageLife {
        page: screen
        pageState: screen.pageState
    }

    // Leaves the stack when asked: at once on top, else as soon as it is on top again, so a
    // page opened over it stays where it is.
    function leaveStack() {
        const s = screen.StackView.view;
        if (screen.pageState.closing && s && !s.busy && s.currentItem === screen)
            s.pop();
    }
    Connections {
        target: screen.pageState
        function onRemoveRequested() { screen.leaveStack() }
    }
    Connections {
        target: screen.StackView.view
        function onBusyChanged() { screen.leaveStack() }
    }
    StackView.onActivated: screen.leaveStack()

    // Back and Esc close nothing while a call shows: taken by this and by the root page's
    // shortcut at once, they reach neither, and the shell's own gives way to the root page's, so
    // the pages under the call stay as they are. A dialog over the call keeps Esc.
    Shortcut {
        sequences: ["Alt+Left", "Back", "Esc"]
        enabled: screen.StackView.status === StackView.Active && !Qv.dialogShown
        onActivated: {}
    }

    Column {
        id: who
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(40, screen.height * 0.12)
        width: Math.min(screen.width - 48, 520)
        spacing: 8

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96
            height: 96
            radius: 48
            color: Theme.tint(Theme.white, 0.12)
            QvIcon {
                anchors.centerIn: parent
                name: "support_agent"
                size: 48
                color: Theme.white
            }
        }
        Item {
            width: 1
            height: 12
        }
        Text {
            objectName: "inCallTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.pageState.title
            textFormat: Text.PlainText
            font: Theme.display(28, Theme.white).font
            color: Theme.white
        }
        Text {
            visible: screen.pageState.subtitle !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.pageState.subtitle
            textFormat: Text.PlainText
            font: Theme.bodyLarge.font
            color: Theme.tint(Theme.white, 0.7)
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.pageState.note
            textFormat: Text.PlainText
            font: Theme.bodySmall.font
            color: Theme.tint(Theme.white, 0.6)
        }
        Item {
            width: 1
            height: 16
        }
        Text {
            objectName: "inCallStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.pageState.statusLine
            textFormat: Text.PlainText
            font: Theme.text(20, 600).font
            color: Theme.white
        }
    }

    Row {
        id: actions
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(40, screen.height * 0.08)
        readonly property real slot: Math.min(screen.width - 32, 480) / 3

        Item {
            width: actions.slot
            height: hang.height
            RoundAction {
                objectName: "inCallMute"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                diameter: 64
                icon: screen.pageState.muteIcon
                label: screen.pageState.muteLabel
                lit: screen.pageState.muted
                onActivated: screen.pageState.toggleMute()
            }
        }
        Item {
            width: actions.slot
            height: hang.height
            RoundAction {
                id: hang
                objectName: "inCallHangup"
                anchors.horizontalCenter: parent.horizontalCenter
                diameter: 76
                icon: "call_end"
                label: "Riaggancia"
                danger: true
                onActivated: screen.pageState.hangup()
            }
        }
        Item {
            width: actions.slot
            height: hang.height
            RoundAction {
                objectName: "inCallSpeaker"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                diameter: 64
                icon: screen.pageState.speakerIcon
                label: "Vivavoce"
                lit: screen.pageState.speaker
                onActivated: screen.pageState.toggleSpeaker()
            }
        }
    }
}
