pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// One network printer: address and port (typed or found on the network), paper and copies,
// a test page, and "Salva", which closes with the printer switched on.
Column {
    id: root
    objectName: "printerSheet"
    required property QvDialogRequest request
    required property PrinterSheetState model

    spacing: 16

    Connections {
        target: root.model
        function onCloseRequested() {
            root.request.finish(true)
        }
    }

    Text {
        width: root.width
        text: root.model.title
        textFormat: Text.PlainText
        font: Theme.titleLarge.font
        color: Theme.titleLarge.color
        wrapMode: Text.Wrap
    }

    Row {
        width: root.width
        spacing: 12
        QvTextField {
            id: ipField
            objectName: "printerIp"
            width: (parent.width - parent.spacing) * 3 / 4
            label: "Indirizzo IP"
            placeholderText: ipField.activeFocus ? "192.168.1.50" : ""
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: root.model.ip
            onTextEdited: root.model.ip = ipField.text
        }
        QvTextField {
            id: portField
            objectName: "printerPort"
            width: (parent.width - parent.spacing) / 4
            label: "Porta"
            inputMethodHints: Qt.ImhDigitsOnly
            text: root.model.port
            onTextEdited: root.model.port = portField.text
        }
    }

    QvButton {
        objectName: "printerScan"
        kind: "outlined"
        width: root.width
        iconName: root.model.scanning ? "" : "search"
        busy: false
        text: root.model.scanLabel
        enabled: !root.model.scanning
        onClicked: root.model.scan()

        QvProgressRing {
            visible: root.model.scanning
            size: 16
            strokeWidth: 2
            anchors.verticalCenter: parent.verticalCenter
            x: 16
        }
    }

    Flow {
        width: root.width
        spacing: 12

        Row {
            spacing: 12
            height: 44
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Carta"
                font: Theme.labelLarge.font
                color: Theme.ink
            }
            QvSegmented {
                objectName: "printerWidth"
                width: 180
                anchors.verticalCenter: parent.verticalCenter
                options: root.model.widthOptions
                currentIndex: root.model.widthIndex
                onActivated: index => root.model.widthIndex = index
            }
        }
        Row {
            spacing: 4
            height: 44
            QvButton {
                objectName: "printerLessCopies"
                kind: "text"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "remove"
                enabled: root.model.canLessCopies
                Accessible.name: "Una copia in meno"
                onClicked: root.model.lessCopies()
            }
            Text {
                objectName: "printerCopies"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.copiesText
                textFormat: Text.PlainText
                font: Theme.labelLarge.font
                color: Theme.ink
            }
            QvButton {
                objectName: "printerMoreCopies"
                kind: "text"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "add"
                enabled: root.model.canMoreCopies
                Accessible.name: "Una copia in più"
                onClicked: root.model.moreCopies()
            }
        }
    }

    Text {
        objectName: "printerMessage"
        width: root.width
        visible: root.model.message !== ""
        text: root.model.message
        textFormat: Text.PlainText
        font: Theme.bodyMedium.font
        color: Theme.muted
        wrapMode: Text.Wrap
    }

    Row {
        width: root.width
        spacing: 12
        QvButton {
            objectName: "printerTest"
            kind: "outlined"
            width: (parent.width - parent.spacing) / 2
            iconName: "print"
            text: root.model.testLabel
            enabled: root.model.canTest
            onClicked: root.model.test()
        }
        QvButton {
            objectName: "printerSave"
            width: (parent.width - parent.spacing) / 2
            text: "Salva"
            enabled: root.model.canSave
            onClicked: root.model.save()
        }
    }
}
