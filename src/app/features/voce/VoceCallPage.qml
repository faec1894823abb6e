import QtQuick
import QtQuick.Controls.Basic

// One call of the site's line. Until the voice line arrives it only names the call.
Page {
    id: page
    required property string siteId
    required property string callId
    property var caller: null

    title: "Chiamata"

    Label {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 480)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.caller ? "Chiamata da " + page.caller : "Chiamata in arrivo"
        textFormat: Text.PlainText
    }
}
