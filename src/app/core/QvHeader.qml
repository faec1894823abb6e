pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// The page header: a navy gradient block with rounded bottom corners, an optional back button,
// the title with its subtitle, a trailing element and an optional element below
// (`bottomElement`).
// `back` forces the back button on or off; left undefined it shows when the page can be popped.
// A page with a `leaveGuard` (an object with `mayLeave()`) is popped only when that agrees.
Item {
    id: root
    property string title
    property string subtitle: ""
    // The title's display size; a few screens' app bars draw it smaller.
    property real titleSize: 24
    property var back: undefined
    // Items at the right of the title row, and under it.
    property alias trailing: trailingSlot.data
    property alias bottomElement: bottomSlot.data
    property real topInset: 0
    // Whether the enclosing page can go back; found from its StackView unless set.
    property bool canPop: root.stackPage !== null && root.stackPage.StackView.index > 0
    signal backRequested()

    readonly property Item stackPage: root.findStackPage()
    readonly property bool showsBack: Qv.showsBack(root.back, root.canPop)

    function findStackPage(): Item {
        for (let p = root.parent; p; p = p.parent) {
            if (p.StackView.view)
                return p;
        }
        return null;
    }

    function goBack() {
        root.backRequested();
        const page = root.stackPage;
        // A page can refuse to be left (its leaveGuard says why, e.g. unsaved work).
        if (!Qv.mayLeave(page))
            return;
        if (page && page.StackView.view && page.StackView.index > 0)
            page.StackView.view.pop();
    }

    implicitWidth: parent ? parent.width : 360
    implicitHeight: column.implicitHeight + column.y + (bottomSlot.visible ? 16 : 22)

    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            width: parent.width
            y: -Theme.headerRadius
            height: parent.height + Theme.headerRadius
            radius: Theme.headerRadius
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.brandNavy }
                GradientStop { position: 1; color: Theme.deepNavy }
            }
        }
    }

    Column {
        id: column
        x: 16
        y: root.topInset + 14
        width: root.width - 32
        spacing: 14

        Row {
            id: titleRow
            width: parent.width
            spacing: 8

            QvPressable {
                id: backButton
                visible: root.showsBack
                implicitWidth: 36
                implicitHeight: 36
                anchors.verticalCenter: parent.verticalCenter
                ringRadius: 18
                ringOnDark: true
                onClicked: root.goBack()
                Accessible.name: "back"
                background: Rectangle {
                    radius: 18
                    color: Theme.tint(Theme.white, backButton.down ? 0.2 : backButton.hovered ? 0.12 : 0)
                }
                contentItem: QvIcon {
                    name: "arrow_back"
                    size: 20
                    color: Theme.white
                }
            }

            Column {
                width: titleRow.width - (backButton.visible ? backButton.width + titleRow.spacing : 0)
                       - (trailingSlot.visible ? trailingSlot.width + titleRow.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    font: Theme.display(root.titleSize, Theme.white).font
                    color: Theme.white
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    visible: root.subtitle !== ""
                    text: root.subtitle
                    textFormat: Text.PlainText
                    font: Theme.text(13.5, 500).font
                    color: Theme.pale
                    wrapMode: Text.Wrap
                }
            }

            Item {
                id: trailingSlot
                visible: trailingSlot.children.length > 0
                width: trailingSlot.childrenRect.width
                height: trailingSlot.childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item {
            id: bottomSlot
            width: parent.width
            height: bottomSlot.childrenRect.height
            // A bottom element hidden for now (a tab bar of a narrow layout) takes no room.
            visible: bottomSlot.children.length > 0 && bottomSlot.childrenRect.height > 0
        }
    }
}
