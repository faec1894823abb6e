import QtQuick

// The yardstick of the kitchen display's frames: as many outlined rectangles in three columns,
// scrolled and recoloured the same way, with nothing behind them.
Rectangle {
    id: root
    width: 1280
    height: 720
    color: "#FDFBF7"

    property int count: 150
    property var outlines: ["#D8DFEF", "#E8710A", "#1D6B34"]

    function scrollTo(y: real) {
        flick.contentY = y;
    }
    function maxScroll(): real {
        return Math.max(0, flick.contentHeight - flick.height);
    }
    function recolour(index: int) {
        const column = columns.children[index % 3];
        const card = column.children[Math.floor(index / 3)];
        card.step = (card.step + 1) % 3;
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: 76
        contentHeight: columns.height + 24
        clip: true

        Row {
            id: columns
            x: 12
            y: 12
            width: flick.width - 24
            spacing: 12

            Repeater {
                model: 3

                Column {
                    id: column
                    required property int index
                    width: (columns.width - 24) / 3
                    spacing: 12

                    Repeater {
                        model: root.count / 3

                        Rectangle {
                            required property int index
                            property int step: 0
                            width: column.width
                            height: 150 + ((index * 7 + column.index * 3) % 5) * 30
                            radius: 16
                            color: "white"
                            border.width: 2
                            border.color: root.outlines[step]
                        }
                    }
                }
            }
        }
    }
}
