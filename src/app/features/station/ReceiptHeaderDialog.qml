pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// "Intestazione scontrino": the lines printed on top of pre-bills and receipts; "Salva" closes
// with the text as typed, "Annulla" with nothing.
Column {
    id: root
    objectName: "receiptHeaderDialog"
    required property QvDialogRequest request
    property string header: ""

    spacing: 16

    Text {
        width: root.width
        text: "Intestazione scontrino"
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
    }
    QvTextArea {
        id: area
        objectName: "receiptHeaderField"
        width: root.width
        minLines: 3
        maxLines: 6
        placeholderText: "Trattoria da Tiberlo\nVia Roma 1, Milano\nP.IVA 01234567890"
        text: root.header
        Component.onCompleted: area.focusField()
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        QvButton {
            objectName: "receiptHeaderCancel"
            kind: "text"
            text: "Annulla"
            onClicked: root.request.finish(null)
        }
        QvButton {
            objectName: "receiptHeaderSave"
            kind: "text"
            text: "Salva"
            onClicked: root.request.finish(area.text)
        }
    }
}
