pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The site tab: the public web site is seen and changed in the browser.
Rectangle {
    id: page
    objectName: "siteDesktopTab"
    required property SiteDesktopTabState pageState

    color: Theme.cream

    PageLife {
        page: page
        pageState: page.pageState
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 14
        QvIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "language"
            size: 48
            color: Theme.muted
        }
        Text {
            width: parent.width
            text: page.pageState.title
            textFormat: Text.PlainText
            font: Theme.titleLarge.font
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "Da questa postazione il sito si vede e si modifica dal browser."
            font: Theme.bodyMedium.font
            color: Theme.muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        QvButton {
            objectName: "openSiteButton"
            width: parent.width
            iconName: "open_in_new"
            text: "Apri il sito nel browser"
            enabled: page.pageState.canOpen
            onClicked: page.pageState.openSite()
        }
    }
}
