pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The date-range picker dialog of QvDialogs::pickDateRange: a first tap picks the start, a
// second one the end.
Column {
    id: root
    required property QvDialogRequest request
    required property QvDateRangePickerModel model

    spacing: 12

    QvEyebrow {
        text: root.model.title
        topPadding: 0
        bottomPadding: 0
    }
    Text {
        text: root.model.headline !== "" ? root.model.headline : " "
        textFormat: Text.PlainText
        font: Theme.headlineMedium.font
        color: Theme.headlineMedium.color
        leftPadding: 4
    }
    QvDivider { width: root.width }
    QvMonthView {
        width: root.width
        model: root.model
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            kind: "text"
            text: root.model.cancelLabel
            onClicked: root.request.dismiss()
        }
        QvButton {
            kind: "text"
            text: root.model.confirmLabel
            enabled: root.model.canAccept
            onClicked: root.model.accept(root.request)
        }
    }
}
