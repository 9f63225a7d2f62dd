import QtQuick
import DesignSystem

// A circular progress spinner: a three-quarter arc that turns once a
// second, and stands still while motion is reduced.
Item {
    id: root

    property real size: 20
    property real strokeWidth: 2
    property color color: AppPalette.primary

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.size
    height: root.size
    Accessible.role: Accessible.Animation
    Accessible.ignored: true

    Canvas {
        id: arc
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        property color stroke: root.color
        onStrokeChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = root.strokeWidth;
            ctx.strokeStyle = stroke;
            ctx.lineCap = "butt";
            const r = (Math.min(width, height) - root.strokeWidth) / 2;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI);
            ctx.stroke();
        }
        RotationAnimation on rotation {
            running: !AppMotion.reduced && root.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
