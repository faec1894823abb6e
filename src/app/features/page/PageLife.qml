pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// What every page does with its state: the pages the state asks for go on the nearest
// navigation stack above the page, and the state hears when the page goes. The page's leave
// guard is its `pageState` (Qv.mayLeave reads it).
QtObject {
    id: life
    required property Item page
    required property PageState pageState

    function stack(): StackView {
        for (let p = life.page; p; p = p.parent) {
            if (p.StackView.view)
                return p.StackView.view;
        }
        return null;
    }

    property Connections requests: Connections {
        target: life.pageState
        function onPageRequested(url: url, properties: var) {
            const s = life.stack();
            // One click, one page: a request while the stack still moves is that click again.
            if (s && !s.busy)
                s.push(url, properties);
        }
    }

    Component.onDestruction: life.pageState.pageClosed()
}
