pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The shell of a site: the rail, a divider, and the content area with its own navigator. The
// tab pages are all made and kept; only the shown one paints and takes input. Pages opened
// from the tabs, the dashboard and the rail go on the content navigator over them.
Item {
    id: shell
    objectName: "homeShell"
    required property HomeShellState pageState
    property bool animated: true

    PageLife {
        page: shell
        pageState: shell.pageState
    }

    NegozioRail {
        id: rail
        width: 92
        height: parent.height
        shellState: shell.pageState
    }
    Rectangle {
        id: divider
        x: rail.width
        width: 1
        height: parent.height
        color: Theme.line
    }

    Item {
        id: content
        objectName: "shellContent"
        x: divider.x + divider.width
        width: parent.width - x
        height: parent.height

        StackView {
            id: navigator
            objectName: "contentNavigator"
            anchors.fill: parent
            clip: true  // routes slide within the content area, never over the rail
            initialItem: tabPages
            // The tab pages behind a pushed page are not seen: their periodic work waits.
            onDepthChanged: shell.pageState.setDepth(navigator.depth)
        }

        // The first route: every tab page, keyed by its tab key.
        Item {
            id: tabPages
            objectName: "tabPages"
            Repeater {
                model: shell.pageState.pages
                delegate: Loader {
                    id: tabPage
                    required property string key
                    required property url page
                    required property var properties
                    objectName: "tab_" + tabPage.key
                    width: tabPages.width
                    height: tabPages.height
                    readonly property bool current: tabPage.key === shell.pageState.shownKey
                    visible: tabPage.current
                    enabled: tabPage.current
                    // The shown tab is made with the shell; the others right after, between
                    // frames, so the first frame waits only for the shown one. A tab chosen
                    // while still being made is finished at once.
                    asynchronous: !tabPage.current
                    Component.onCompleted: tabPage.setSource(tabPage.page, tabPage.properties)
                }
            }
        }

        SyncBadge {
            objectName: "syncBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.rightMargin: 2
            z: 10
            badgeState: shell.pageState.badge
        }

        // Arrow keys that the focused control leaves alone move the focus within the page on
        // top, and stop at its edges.
        Keys.onPressed: event => {
            event.accepted = ContentFocus.move(navigator.currentItem, event.key, event.modifiers);
        }

        // The system's back request and Esc close the page on top of the content area; a
        // dialog or sheet over it, or a page over the whole shell, keeps them.
        Shortcut {
            sequences: ["Alt+Left", "Back", "Esc"]
            enabled: !Qv.rootPageShown && Qv.backGoesBack(navigator.depth, Qv.dialogShown)
            onActivated: {
                if (Qv.mayLeave(navigator.currentItem))
                    navigator.pop();
            }
        }
    }

    Connections {
        target: shell.pageState
        function onPushRequested(page: url, properties: var) {
            // One click, one page: a request while the navigator still moves is that click again.
            if (!navigator.busy)
                navigator.push(page, properties);
        }
        function onPopToRootRequested() {
            if (navigator.depth > 1)
                navigator.pop(null);
        }
    }
}
