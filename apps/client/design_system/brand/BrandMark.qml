import QtQuick
import DesignSystem

// The logo mark on a 48 by 48 design grid, centred in the shorter side of
// its box: a base line and two strokes in `color`, a third in `accent`.
Canvas {
    id: root

    property real size: 24
    property color color: AppPalette.text
    property color accent: AppPalette.brandAccent
    property real strokeWidth: 4

    implicitWidth: root.size
    implicitHeight: root.size
    renderStrategy: Canvas.Immediate
    Accessible.ignored: true

    onColorChanged: requestPaint()
    onAccentChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const m = Math.min(width, height);
        ctx.translate((width - m) / 2, (height - m) / 2);
        ctx.scale(m / 48, m / 48);
        ctx.lineWidth = root.strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        function line(x1, y1, x2, y2) {
            ctx.beginPath();
            ctx.moveTo(x1, y1);
            ctx.lineTo(x2, y2);
            ctx.stroke();
        }
        ctx.strokeStyle = root.color;
        line(7, 24, 41, 24);
        line(11, 18, 17, 30);
        line(21, 18, 27, 30);
        ctx.strokeStyle = root.accent;
        line(31, 18, 37, 30);
    }
}
