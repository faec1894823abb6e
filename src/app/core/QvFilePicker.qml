pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import Quorvel

// The system's picker for one file to open; finishes with the file's URL, or null when closed.
Item {
    id: root
    objectName: "filePicker"
    required property QvDialogRequest request
    property string title: ""
    property var nameFilters: []
    property url folder

    FileDialog {
        id: dialog
        title: root.title
        nameFilters: root.nameFilters
        fileMode: FileDialog.OpenFile
        currentFolder: root.folder
        onAccepted: root.request.finish(dialog.selectedFile)
        onRejected: root.request.finish(null)
    }

    Component.onCompleted: dialog.open()
}
