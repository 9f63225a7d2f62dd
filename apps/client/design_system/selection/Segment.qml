import QtQuick
import DesignSystem

// One segment of a segmented choice: its caption in at most two lines,
// the action colour when chosen. Its minimum width is its widest word plus
// the 20 pixels of side padding.
Item {
    id: root

    property string label
    property bool selected: false
    readonly property real minimumWidth: {
        let widest = 0;
        for (const word of root.label.split(/\s+/)) widest = Math.max(widest, metrics.advanceWidth(word));
        return Math.ceil(widest) + 20;
    }

    signal pressed

    Accessible.role: Accessible.RadioButton
    Accessible.name: root.label
    Accessible.checkable: true
    Accessible.checked: root.selected
    Accessible.onPressAction: root.pressed()

    implicitWidth: Math.ceil(caption.implicitWidth) + 20
    implicitHeight: Math.max(AppDensity.controlHeight - 6, caption.implicitHeight + 8)

    FontMetrics {
        id: metrics
        font: caption.font
    }

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: root.selected ? AppPalette.action : mouse.containsMouse ? AppPalette.hover : "transparent"
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    StyledText {
        id: caption
        x: 10
        width: root.width - 20
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.dense
        weight: root.selected ? 600 : 500
        color: root.selected ? AppPalette.actionOn : AppPalette.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        text: root.label
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
