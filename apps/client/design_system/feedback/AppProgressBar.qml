import QtQuick
import DesignSystem

// A 4-pixel bar: the track in the border colour and a fill of the clamped
// fraction in the tone colour; read as its label and a whole percent.
Item {
    id: root

    property real value: 0
    property string tone: "primary"
    property string label
    readonly property real fraction: isNaN(root.value) ? 0 : Math.max(0, Math.min(1, root.value))

    implicitHeight: 4
    implicitWidth: 160
    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.label
    Accessible.description: Math.round(root.fraction * 100) + " %"

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: AppPalette.border
    }
    Rectangle {
        width: root.width * root.fraction
        height: parent.height
        radius: 2
        visible: root.fraction > 0
        color: root.tone === "success" ? AppPalette.success : root.tone === "warning" ? AppPalette.warning : AppPalette.primary
    }
}
