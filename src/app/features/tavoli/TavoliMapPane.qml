pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// The map pane: the room chips, the shown room's plan, the legend, the summary and the notice;
// pulling it down reloads the map.
Item {
    id: pane
    required property TavoliPageState pageState
    property bool animated: true

    QvAsyncView {
        anchors.fill: parent
        loading: pane.pageState.mapLoading
        hasValue: pane.pageState.mapHasValue
        errorText: pane.pageState.mapError
        retryLabel: "Riprova"
        retryKind: "filled"
        onRetry: pane.pageState.reloadMap()

        QvRefreshable {
            anchors.fill: parent
            flickable: list
            onRefresh: {
                pane.pageState.reloadMap();
                refreshing = false;
            }

            Flickable {
                id: list
                objectName: "mapList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: column.implicitHeight + 32
                clip: true

                Column {
                    id: column
                    x: 16
                    y: 16
                    width: list.width - 32
                    spacing: 14

                    QvEmpty {
                        objectName: "noRooms"
                        visible: pane.pageState.noRooms
                        topPadding: 60
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width, 420)
                        message: "Nessuna sala configurata.\nDisegna la mappa del locale dalla console web, sezione Tavoli."
                        animated: pane.animated && visible
                    }

                    ListView {
                        id: rooms
                        objectName: "roomChips"
                        visible: pane.pageState.roomChips.count > 0
                        width: parent.width
                        height: visible ? 34 : 0
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: pane.pageState.roomChips
                        delegate: QvChip {
                            required property var model
                            objectName: "room_" + model.id
                            text: model.label
                            selected: model.selected
                            onClicked: pane.pageState.chooseRoom(model.id)
                        }
                    }

                    RoomMap {
                        objectName: "roomMap"
                        visible: !pane.pageState.noRooms
                        width: parent.width
                        pageState: pane.pageState
                    }

                    Flow {
                        objectName: "legend"
                        visible: !pane.pageState.noRooms
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: pane.pageState.legend
                            Row {
                                id: swatch
                                required property var modelData
                                spacing: 6
                                Rectangle {
                                    width: 14
                                    height: 14
                                    radius: 3
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: swatch.modelData.fill
                                    border.width: 2
                                    border.color: swatch.modelData.border
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: swatch.modelData.label
                                    textFormat: Text.PlainText
                                    font: Theme.bodySmall.font
                                    color: Theme.muted
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "summary"
                        visible: !pane.pageState.noRooms
                        width: parent.width
                        text: pane.pageState.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.text(14, 600).font
                        color: Theme.ink
                    }

                    Text {
                        objectName: "notice"
                        visible: pane.pageState.notice !== ""
                        width: parent.width
                        text: pane.pageState.notice
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Theme.bodySmall.font
                        color: pane.pageState.noticeColor
                    }
                }
            }
        }
    }
}
