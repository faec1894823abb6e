pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// "Centralino": a progress ring until the configuration comes, its error with "Riprova", then
// the editor, which stays for the rest of the page's life.
Rectangle {
    id: page
    objectName: "voceConfigPage"
    required property VoceConfigPageState pageState
    property bool animated: true
    property real bottomInset: 0
    // The whole page unscrolled, for pictures.
    readonly property real fullHeight: header.height + scroller.contentHeight

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    QvHeader {
        id: header
        width: parent.width
        title: "Centralino"
    }

    QvAsyncView {
        objectName: "voceConfigBody"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        loading: page.pageState.loading
        hasValue: page.pageState.loaded
        errorText: page.pageState.loadError
        retryLabel: "Riprova"
        onRetry: page.pageState.retry()

        Flickable {
            id: scroller
            objectName: "voceConfigList"
            anchors.fill: parent
            contentWidth: width
            contentHeight: body.implicitHeight + page.bottomInset
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: scroller.width

                Repeater {
                    model: page.pageState.editor ? 1 : 0

                    ConfigEditor {
                        width: body.width
                        editor: page.pageState.editor
                    }
                }
            }
        }
    }
}
