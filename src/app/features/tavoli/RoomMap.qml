pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Quorvel

// The plan of the shown room, 3 to 2: its floor plan image (the grid while it loads or when it
// cannot), and one chip per table, centred where the table stands.
Item {
    id: map
    required property TavoliPageState pageState
    readonly property real radius: 14

    height: Math.round(width / 1.5)

    GridPainter {
        objectName: "planGrid"
        anchors.fill: parent
        visible: plan.status !== Image.Ready
        background: map.pageState.planBackground
        lineColor: map.pageState.planLine
        cornerRadius: map.radius
        cornerColor: Theme.cream
    }
    Image {
        id: plan
        objectName: "floorplan"
        anchors.fill: parent
        visible: plan.status === Image.Ready
        source: map.pageState.floorplan
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
    }
    // The image's corners rounded off in the page's colour.
    Repeater {
        model: plan.visible ? 4 : 0
        Shape {
            id: corner
            required property int index
            width: map.radius
            height: map.radius
            x: corner.index % 2 === 0 ? 0 : map.width - map.radius
            y: corner.index < 2 ? 0 : map.height - map.radius
            rotation: [0, 90, 270, 180][corner.index]
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: Theme.cream
                startX: 0
                startY: 0
                PathLine { x: map.radius; y: 0 }
                PathArc { x: 0; y: map.radius; radiusX: map.radius; radiusY: map.radius; direction: PathArc.Counterclockwise }
                PathLine { x: 0; y: 0 }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: map.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.line
    }

    Text {
        objectName: "noTables"
        visible: map.pageState.roomWithoutTables
        anchors.centerIn: parent
        text: "Nessun tavolo in questa sala"
        font: Theme.bodyMedium.font
        color: Theme.muted
    }

    // In list order: a later table covers an earlier one.
    Repeater {
        model: map.pageState.tables
        TableChip {
            required property var model
            objectName: "table_" + model.id
            x: map.width * model.x / 100 - width / 2
            y: map.height * model.y / 100 - height / 2
            label: model.label
            secondLine: model.secondLine
            cornerRadius: model.radius
            border: model.border
            fill: model.fill
            bill: model.bill
            opacity: model.opacity
            onClicked: map.pageState.openTable(model.id)
        }
    }
}
