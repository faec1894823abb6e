pragma ComponentBehavior: Bound
import QtQuick
import Quorvel

// A soft shadow of a rounded box; put it behind the box, filling it.
Canvas {
    id: root
    property real radius: 0
    property real blur: 8
    property real offsetY: 2
    property color color: Theme.cardShadow

    readonly property real spread: root.blur * 1.5 + Math.abs(root.offsetY)
    x: -root.spread
    y: -root.spread
    width: parent ? parent.width + 2 * root.spread : 0
    height: parent ? parent.height + 2 * root.spread : 0
    z: -1

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const w = width - 2 * spread;
        const h = height - 2 * spread;
        if (w <= 0 || h <= 0)
            return;
        // Drawn far off the canvas so only its shadow lands inside.
        const far = width + 1000;
        ctx.shadowColor = root.color;
        ctx.shadowBlur = root.blur;
        ctx.shadowOffsetX = far;
        ctx.shadowOffsetY = root.offsetY;
        ctx.fillStyle = "black";
        ctx.beginPath();
        ctx.roundedRect(spread - far, spread, w, h, root.radius, root.radius);
        ctx.fill();
    }
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onColorChanged: requestPaint()
}
