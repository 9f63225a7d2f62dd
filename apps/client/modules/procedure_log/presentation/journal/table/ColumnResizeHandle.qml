import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The resize handle on the right edge of a header cell: a drag previews
// the width on the table and commits it once, at the release; a
// double-click gives the column its automatic width. For assistive
// technology it is a slider whose steps are 16 pixels.
Item {
    id: root

    required property string columnKey
    required property string title
    required property real columnWidth
    required property bool headerHovered
    required property Item table

    property bool dragging: false
    property real startWidth: 0
    readonly property real shownWidth: Math.round(Math.max(60, Math.min(600, root.columnWidth)))

    objectName: "resize-" + root.columnKey
    width: AppDensity.touch ? 20 : 10

    Accessible.role: Accessible.Slider
    Accessible.name: JournalTexts.resizeLabel(root.title)
    Accessible.description: JournalTexts.widthValue(root.shownWidth)
    Accessible.onIncreaseAction: root.table.resizeTo(root.columnKey, root.shownWidth + 16)
    Accessible.onDecreaseAction: root.table.resizeTo(root.columnKey, root.shownWidth - 16)

    Rectangle {
        width: 1.5
        anchors.right: parent.right
        anchors.rightMargin: AppDensity.touch ? 9 : 5
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 9
        anchors.bottomMargin: 9
        color: mouse.containsMouse || root.dragging ? AppPalette.primary
             : root.headerHovered ? AppPalette.border : "transparent"
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.SplitHCursor
        preventStealing: true
        property real pressX: 0
        onPressed: (event) => {
            pressX = mapToItem(null, event.x, 0).x;
            root.startWidth = root.columnWidth;
            root.dragging = true;
        }
        onPositionChanged: (event) => {
            if (!root.dragging) return;
            const distance = mapToItem(null, event.x, 0).x - pressX;
            root.table.preview(root.columnKey, root.startWidth + distance);
        }
        onReleased: {
            root.dragging = false;
            root.table.commit();
        }
        onCanceled: {
            root.dragging = false;
            root.table.commit();
        }
        onDoubleClicked: root.table.autoWidth(root.columnKey)
    }

    AppToolTip {
        target: root
        text: JournalTexts.resizeTooltip
        hovered: mouse.containsMouse && !root.dragging
    }
}
