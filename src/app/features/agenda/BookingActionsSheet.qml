pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The actions of one booking: who and when, the phone and the e-mail (the sheet stays open),
// then what its status allows. The rows wait while an action runs.
Column {
    id: sheet
    objectName: "bookingActionsSheet"
    required property QvDialogRequest request
    required property BookingActionsState sheetState
    // The state, which decides on a dismissal.
    property QtObject leaveGuard: null

    spacing: 0

    component ActionRow: QvPressable {
        id: actionRow
        property string iconName
        property color tone: Theme.ink
        width: sheet.width
        implicitHeight: 52
        ringOffset: -2
        background: Rectangle {
            radius: 10
            color: Theme.tint(Theme.ink, actionRow.down ? 0.08 : actionRow.hovered ? 0.04 : 0)
        }
        contentItem: Item {  // qmllint disable deferred-property-id
            QvIcon {
                id: rowIcon
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                name: actionRow.iconName
                color: actionRow.enabled ? actionRow.tone : Theme.disabledText
            }
            Text {
                anchors.left: rowIcon.right
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: actionRow.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.bodyLarge.font
                color: actionRow.enabled ? actionRow.tone : Theme.disabledText
            }
        }
    }

    Text {
        objectName: "actionsTitle"
        width: sheet.width
        text: sheet.sheetState.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.display(18).font
        color: Theme.ink
    }
    Item { width: 1; height: 4 }
    Text {
        objectName: "actionsSubtitle"
        width: sheet.width
        text: sheet.sheetState.subtitle
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.bodyMedium.font
        color: Theme.muted
    }
    Item { width: 1; height: 8 }
    ActionRow {
        objectName: "phoneRow"
        visible: sheet.sheetState.phone !== ""
        iconName: "phone"
        text: sheet.sheetState.phone
        onClicked: sheet.sheetState.call()
    }
    ActionRow {
        objectName: "mailRow"
        visible: sheet.sheetState.email !== ""
        iconName: "mail"
        text: sheet.sheetState.email
        onClicked: sheet.sheetState.mail()
    }
    Item {
        width: sheet.width
        height: 17
        QvDivider {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
        }
    }
    Repeater {
        model: sheet.sheetState.actions
        ActionRow {
            required property var modelData
            objectName: "action_" + modelData.key
            enabled: !sheet.sheetState.busy
            iconName: modelData.icon
            tone: modelData.color
            text: modelData.label
            onClicked: sheet.sheetState.act(modelData.key)
        }
    }
}
