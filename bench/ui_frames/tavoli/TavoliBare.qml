import QtQuick

// The yardstick: a plain Qt Quick window drawing what the tables screen draws, the same way and
// as many: a plan of one room's tables (a bordered rectangle and two texts each) with room chips,
// and a list of order cards (a rectangle, five texts and two button rectangles each).
Item {
    id: root
    required property int cards
    required property int rooms
    required property int perRoom
    property int room: 0
    property int marked: 0

    // The change-th table state change: a table of the shown room changes its colours.
    function mark(change) {
        const i = change % root.perRoom;
        tables.setProperty(i, "asked", !tables.get(i).asked);
        root.marked += 1;
    }

    ListModel { id: tables }
    function fill() {
        tables.clear();
        for (let i = 0; i < root.perRoom; ++i)
            tables.append({ label: String(root.room * root.perRoom + i), asked: false });
    }
    onRoomChanged: fill()
    Component.onCompleted: fill()

    Rectangle {
        width: parent.width
        height: 76
        color: "#17337F"
        Text { x: 16; y: 20; text: "Ordini al tavolo"; color: "white"; font.pixelSize: 24; font.family: "Figtree" }
    }
    Item {
        id: mapPane
        y: 76
        width: Math.round((root.width - 1) * 5 / 9)
        height: root.height - 76
        Row {
            x: 16; y: 16; spacing: 8
            Repeater {
                model: root.rooms
                Rectangle {
                    required property int index
                    width: 80; height: 34; radius: 17
                    color: index === root.room ? "#17337F" : "white"
                    border.color: "#D8DFEF"
                    Text { anchors.centerIn: parent; text: "Sala " + parent.index; font.family: "Figtree"; font.pixelSize: 13
                           color: parent.index === root.room ? "white" : "#131C36" }
                }
            }
        }
        Rectangle {
            id: plan
            x: 16; y: 64
            width: parent.width - 32
            height: Math.round(width / 1.5)
            radius: 14
            color: "#FBFCFE"
            border.color: "#D8DFEF"
            Repeater {
                model: tables
                Rectangle {
                    required property int index
                    required property string label
                    required property bool asked
                    width: 54; height: 54; radius: index % 2 ? 27 : 10
                    x: plan.width * (10 + (index % 6) * 16) / 100 - 27
                    y: plan.height * (18 + Math.floor(index / 6) * 30) / 100 - 27
                    color: asked ? "#FFF4D6" : "white"
                    border.width: 2
                    border.color: asked ? "#E6A700" : "#9AA3BA"
                    Column {
                        anchors.centerIn: parent
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: parent.parent.label; font.bold: true
                               font.family: "Figtree"; font.pixelSize: 14 }
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "4p"; font.family: "Figtree"
                               font.pixelSize: 10; color: "#57607E" }
                    }
                }
            }
        }
    }
    ListView {
        id: list
        objectName: "list"
        x: mapPane.width + 17
        y: 136
        width: root.width - x - 16
        height: root.height - y
        spacing: 10
        clip: true
        model: root.cards
        delegate: Rectangle {
            required property int index
            width: ListView.view.width
            height: 140
            radius: 18
            color: "white"
            Column {
                x: 14; y: 14; spacing: 6
                Text { text: "#" + parent.parent.index + " · Tavolo 7 · 19:25"; font.bold: true; font.family: "Figtree"; font.pixelSize: 15 }
                Text { text: "2× Margherita — Grande · SENZA cipolla"; font.family: "Figtree"; font.pixelSize: 14 }
                Text { text: "1× Acqua"; font.family: "Figtree"; font.pixelSize: 14 }
                Text { text: "Nota: senza glutine"; font.family: "Figtree"; font.pixelSize: 12; color: "#57607E" }
                Text { text: "18,00 €"; font.bold: true; font.family: "Figtree"; font.pixelSize: 15 }
            }
            Rectangle { x: parent.width - 230; y: 94; width: 130; height: 40; radius: 12; color: "#EDF1FA" }
            Rectangle { x: parent.width - 90; y: 94; width: 80; height: 40; radius: 12; color: "transparent" }
        }
    }
}
