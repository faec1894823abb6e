import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// Closes the protected pages of `stack` when the lock comes back: the stack goes back to its
// first page.
QtObject {
    id: guard
    required property KioskLockState lock
    required property StackView stack

    property Connections watcher: Connections {
        target: guard.lock
        function onRelocked() {
            if (guard.stack.depth > 1)
                guard.stack.pop(null, StackView.Immediate)
        }
    }
}
