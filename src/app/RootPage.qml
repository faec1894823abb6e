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

    // A page pushed over the router's page has the back keys, as its header's back button does;
    // a dialog or sheet over it keeps them.
    Binding {
        target: Qv
        property: "rootPageShown"
        value: stack.depth > 1
    }
    Shortcut {
        sequences: ["Alt+Left", "Back", "Esc"]
        enabled: Qv.backGoesBack(stack.depth, Qv.dialogShown)
        onActivated: {
            if (!stack.busy && Qv.mayLeave(stack.currentItem))
                stack.pop();
        }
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
