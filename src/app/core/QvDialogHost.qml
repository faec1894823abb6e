pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// Shows the open sheets and dialogs of `dialogs`, bottom first, above everything else. Put
// one at the window's root, filling it. A request covered by a page pushed over it is hidden
// until the page goes.
Item {
    id: root
    required property QvDialogs dialogs

    visible: root.dialogs.shownCount > 0
    z: 1000

    // While one is open the back keys are its own, not the navigators' below.
    Binding {
        target: Qv
        property: "dialogShown"
        value: root.dialogs.count > 0
    }
    QvFocusFence {
        id: fence
        host: root
    }

    Repeater {
        model: root.dialogs.model

        FocusScope {
            id: overlay
            required property QvDialogRequest request
            required property int index
            readonly property bool sheet: overlay.request.kind === QvDialogRequest.Sheet
            readonly property bool plain: overlay.request.kind === QvDialogRequest.Plain
            readonly property bool topmost: overlay.index === root.dialogs.count - 1

            anchors.fill: parent
            visible: !overlay.request.covered
            focus: overlay.topmost
            Keys.onEscapePressed: overlay.request.dismiss()
            // The dialog on top has the keyboard.
            onTopmostChanged: {
                if (overlay.topmost)
                    fence.scope = overlay;
            }
            Component.onCompleted: {
                if (overlay.topmost)
                    fence.scope = overlay;
            }

            Rectangle {
                anchors.fill: parent
                color: Theme.scrim
                opacity: appear.value
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                    onClicked: overlay.request.dismiss()
                    onWheel: wheel => wheel.accepted = true
                }
            }

            // A plain request draws itself, without the frame.
            Loader {
                id: plainBody
                anchors.fill: parent
                focus: overlay.plain
                Component.onCompleted: {
                    if (!overlay.plain)
                        return;
                    const props = Object.assign({}, overlay.request.props);
                    props.request = overlay.request;
                    plainBody.setSource(overlay.request.component, props);
                }
            }

            Item {
                id: frame
                visible: !overlay.plain
                readonly property real available: overlay.sheet ? Math.min(root.width, Theme.sheetMaxWidth)
                                                                : Math.min(root.width - 32, Theme.dialogWidth)
                readonly property real padding: overlay.sheet ? 20 : 24
                width: frame.available
                height: Math.min(body.implicitHeight + frame.padding * 2 + (overlay.sheet ? 16 : 0),
                                 root.height - (overlay.sheet ? 48 : 32))
                anchors.horizontalCenter: parent.horizontalCenter
                y: overlay.sheet ? root.height - frame.height * appear.value : (root.height - frame.height) / 2
                opacity: overlay.sheet ? 1 : appear.value
                scale: overlay.sheet ? 1 : 0.96 + 0.04 * appear.value

                // Clicks on the frame stay on it.
                MouseArea {
                    anchors.fill: parent
                    onWheel: wheel => wheel.accepted = true
                }
                QvShadow {
                    radius: overlay.sheet ? Theme.sheetRadius : Theme.dialogRadius
                    blur: 16
                    offsetY: 4
                    color: Theme.tint(Theme.ink, 0.18)
                }
                Item {
                    anchors.fill: parent
                    clip: overlay.sheet
                    Rectangle {
                        width: parent.width
                        height: parent.height + (overlay.sheet ? Theme.sheetRadius : 0)
                        radius: overlay.sheet ? Theme.sheetRadius : Theme.dialogRadius
                        color: overlay.sheet ? Theme.cream : Theme.white
                    }
                }
                Rectangle {
                    visible: overlay.sheet
                    width: 36
                    height: 4
                    radius: 2
                    color: Theme.line
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 10
                }
                Flickable {
                    id: scroller
                    x: frame.padding
                    y: frame.padding + (overlay.sheet ? 16 : 0)
                    width: frame.width - 2 * frame.padding
                    height: frame.height - y - frame.padding
                    contentWidth: width
                    contentHeight: body.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height

                    Loader {
                        id: body
                        width: scroller.width
                        focus: true
                        Component.onCompleted: {
                            if (overlay.plain)
                                return;
                            const props = Object.assign({}, overlay.request.props);
                            props.request = overlay.request;
                            body.setSource(overlay.request.component, props);
                        }
                    }
                }
            }

            NumberAnimation {
                id: appear
                property real value: 0
                target: appear
                property: "value"
                from: 0
                to: 1
                duration: 180
                easing.type: Easing.OutCubic
                Component.onCompleted: appear.start()
            }
        }
    }
}
