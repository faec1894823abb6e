pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// A picture of the conversation on black, to zoom (wheel, pinch, double tap) and pan.
Rectangle {
    id: viewer
    objectName: "assistantImageViewer"
    required property string address

    color: Theme.ink

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: Math.max(width, picture.paintedWidth * picture.scale)
        contentHeight: Math.max(height, picture.paintedHeight * picture.scale)
        boundsBehavior: Flickable.StopAtBounds

        Image {
            id: picture
            objectName: "viewerPicture"
            width: flick.width
            height: flick.height
            anchors.centerIn: parent
            source: viewer.address
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            transformOrigin: Item.Center
            Behavior on scale {
                NumberAnimation {
                    duration: 120
                }
            }
        }

        PinchHandler {
            target: picture
            minimumScale: 1
            maximumScale: 5
            minimumRotation: 0
            maximumRotation: 0
        }
        WheelHandler {
            target: picture
            property: "scale"
            rotationScale: 1 / 600
            targetScaleMultiplier: 1.2
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        }
        TapHandler {
            onDoubleTapped: picture.scale = picture.scale > 1 ? 1 : 2.5
        }
    }

    QvIcon {
        anchors.centerIn: flick
        visible: picture.status === Image.Error
        name: "broken_image"
        size: 48
        color: Theme.white
    }

    // The black app bar: its back button closes the viewer.
    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: Theme.ink

        QvPressable {
            id: back
            objectName: "viewerBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 40
            implicitHeight: 40
            ringRadius: 20
            ringOnDark: true
            Accessible.name: "Indietro"
            onClicked: viewer.StackView.view.pop()
            background: Rectangle {
                radius: 20
                color: Theme.tint(Theme.white, back.down ? 0.2 : back.hovered ? 0.12 : 0)
            }
            contentItem: QvIcon {
                name: "arrow_back"
                size: 22
                color: Theme.white
            }
        }
    }
}
