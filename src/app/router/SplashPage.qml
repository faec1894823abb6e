import QtQuick
import QtQuick.Controls.Basic

// While the stored session is read.
Page {
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
