import QtQuick
import DesignSystem

// A chart's tooltip, drawn in the overlay host at the place the chart
// chose (`rect`, in the chart's coordinates): centred semibold lines in
// the surface colour on the text colour.
Rectangle {
    id: root

    property Item chart
    property var lines: []
    property rect rect

    parent: Overlays.host
    z: 1000
    visible: root.lines.length > 0 && root.chart !== null && root.chart.visible
    radius: 4
    color: AppPalette.text
    x: root.chart && root.parent ? root.chart.mapToItem(root.parent, root.rect.x, 0).x : 0
    y: root.chart && root.parent ? root.chart.mapToItem(root.parent, 0, root.rect.y).y : 0
    width: root.rect.width
    height: root.rect.height
    Accessible.ignored: true

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        Repeater {
            model: root.lines
            StyledText {
                required property var modelData
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTypography.caption
                weight: 600
                pixelSize: 12
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                color: AppPalette.surface
                text: modelData
            }
        }
    }
}
