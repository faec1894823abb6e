pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// What every page does with its state: the pages the state asks for go on the nearest
// navigation stack above the page (an awaited one is reported back), the page leaves its stack
// when the state closes it, the state hears whether another page covers it and when the page
// goes. The page's leave guard is its `pageState` (Qv.mayLeave reads it).
QtObject {
    id: life
    required property Item page
    required property PageState pageState

    // The item the nearest stack holds: the page, or the item around it (a tab page's).
    readonly property Item held: life.stackItem()
    // Coming on top counts as on top; going under, as under.
    readonly property bool onTop: life.held === null || life.held.StackView.status === StackView.Active
                                  || life.held.StackView.status === StackView.Activating

    function stackItem(): Item {
        for (let p = life.page; p; p = p.parent) {
            if (p.StackView.view)
                return p;
        }
        return null;
    }

    function stack(): StackView {
        for (let p = life.page; p; p = p.parent) {
            if (p.StackView.view)
                return p.StackView.view;
        }
        return null;
    }

    onOnTopChanged: life.pageState.setCovered(!life.onTop)
    Component.onCompleted: life.pageState.setCovered(!life.onTop)

    property Connections requests: Connections {
        target: life.pageState
        function onPageRequested(url: url, properties: var, ticket: int) {
            const s = life.stack();
            // One click, one page: a request while the stack still moves is that click again.
            const pushed = s && !s.busy ? s.push(url, properties) : null;
            if (ticket > 0)
                life.pageState.pagePushed(ticket, pushed);
        }
        function onCloseRequested() {
            const s = life.stack();
            const held = life.stackItem();
            // The first page of a stack stays.
            if (s && held && held.StackView.index > 0)
                s.pop(s.get(held.StackView.index - 1));
        }
    }

    Component.onDestruction: life.pageState.pageClosed()
}
