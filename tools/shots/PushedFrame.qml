pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic

// A page pushed above another, as the shell pushes it: its header shows the back button.
StackView {
    id: stack
    required property url page
    required property var properties
    initialItem: Item {}
    Component.onCompleted: stack.push(stack.page, stack.properties, StackView.Immediate)
}
