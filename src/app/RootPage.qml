import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The app's shell: the page of the router's location on the root navigation stack. Pages
// opened from outside any screen are pushed on top of it (pushPage).
Item {
    id: root
    property QtObject router: null  // the app's Router
    required property QvDialogs dialogs
    required property QvSnackbar snackbar

    // The page pushed, null when it could not be made.
    function pushPage(url, properties) {
        return stack.push(url, properties || {})
    }

    function showLocation() {
        if (!root.router)
            return
        stack.clear(StackView.Immediate)
        stack.push(root.router.page, root.router.pageProperties, StackView.Immediate)
    }

    StackView {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
    }

    QvDialogHost {
        anchors.fill: parent
        dialogs: root.dialogs
    }

    QvSnackbarHost {
        anchors.fill: parent
        snackbar: root.snackbar
    }

    Connections {
        target: root.router
        function onLocationChanged() { root.showLocation() }
    }

    onRouterChanged: showLocation()
    Component.onCompleted: showLocation()
}
