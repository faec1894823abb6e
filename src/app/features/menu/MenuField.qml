pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A field of the editor: it starts from `initial` once, shown from its start, and then owns its
// text (each change goes straight to its draft, so no binding rewrites what is being typed).
QvTextField {
    id: root
    property string initial: ""

    Component.onCompleted: {
        root.text = root.initial;
        root.cursorPosition = 0;
    }
}
