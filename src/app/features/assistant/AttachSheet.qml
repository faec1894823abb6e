pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// What to attach: a photo from the camera or the gallery, or a PDF document; a row closes the
// sheet with its choice.
Column {
    id: root
    objectName: "attachSheet"
    required property QvDialogRequest request

    spacing: 4

    ChoiceRow {
        objectName: "attachCamera"
        width: root.width
        iconName: "photo_camera"
        title: "Scatta una foto"
        onClicked: root.request.finish("camera")
    }
    ChoiceRow {
        objectName: "attachGallery"
        width: root.width
        iconName: "photo_library"
        title: "Scegli dalla galleria"
        onClicked: root.request.finish("gallery")
    }
    ChoiceRow {
        objectName: "attachPdf"
        width: root.width
        iconName: "description"
        title: "Scegli un documento PDF"
        onClicked: root.request.finish("pdf")
    }
}
