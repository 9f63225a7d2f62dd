import QtQuick
import DesignSystem

// The navigation sheet (opened by `AppDialogs.showNavSheet`): a modal
// bottom sheet over the scrim with a drag handle and one row per entry.
// Pressing a row finishes with the entry's value; a press on the scrim,
// Escape or dragging the sheet down finishes with null. `entries` is a
// list of { value, icon, selectedIcon, label, selected, count, tone }.
AppPopup {
    id: root

    property var entries: []
    property bool done: false
    // How far the sheet is dragged down from its place.
    property real dragged: 0
    // How far below its place the sheet still is while it rises.
    property real rise: 0

    signal finished(var result)

    function finish(result) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(result);
    }

    modal: true
    panel: sheet
    onAboutToOpen: {
        root.rise = root.height;
        rising.restart();
    }

    NumberAnimation {
        id: rising
        target: root
        property: "rise"
        to: 0
        duration: AppMotion.duration(250)
        easing: AppMotion.standardCurve
    }
    onDismissed: root.finish(null)
    Accessible.role: Accessible.Dialog

    Item {
        id: sheet
        objectName: "navSheet"
        width: Math.min(root.width, 640)
        height: Math.min(column.implicitHeight, root.height - 56)
        x: (root.width - width) / 2
        y: root.height - height + root.dragged + root.rise
        clip: true

        // Rounded top corners; the bottom ones fall outside the clip.
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -4
            radius: 4
            antialiasing: true
            color: AppPalette.surface
            border.width: ZoomScale.hairline
            border.color: AppPalette.rule
        }

        // Presses on the sheet stay in it; dragging it (by its handle or
        // any part outside a row) down past a third of its height closes it.
        MouseArea {
            property real startY: 0
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
            onPressed: mouse => startY = mapToItem(root, mouse.x, mouse.y).y
            onPositionChanged: mouse => root.dragged = Math.max(0, mapToItem(root, mouse.x, mouse.y).y - startY)
            onReleased: {
                if (root.dragged > sheet.height / 3) root.dismiss();
                root.dragged = 0;
            }
            onCanceled: root.dragged = 0
        }

        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: sheet.width

                Item {
                    width: parent.width
                    height: 22
                    Rectangle {
                        objectName: "dragHandle"
                        anchors.centerIn: parent
                        width: 36
                        height: 3
                        radius: 1.5
                        color: AppPalette.borderStrong
                    }
                }

                Repeater {
                    model: root.entries

                    Item {
                        id: entry
                        required property var modelData
                        required property int index
                        readonly property bool isSelected: !!entry.modelData.selected
                        readonly property bool hasCount: typeof entry.modelData.count === "number"
                        objectName: "sheetRow" + entry.index
                        width: column.width
                        height: 48

                        Rectangle {
                            objectName: "sheetRowBox"
                            anchors.fill: parent
                            color: entry.isSelected ? AppPalette.selection
                                   : area.hovered ? AppPalette.hover : AppPalette.alpha(AppPalette.hover, 0)
                            Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
                        }
                        Icon {
                            id: glyph
                            x: 20
                            anchors.verticalCenter: parent.verticalCenter
                            size: 18
                            weight: entry.isSelected && entry.modelData.selectedIcon ? 500 : 300
                            text: entry.isSelected && entry.modelData.selectedIcon ? entry.modelData.selectedIcon
                                                                                    : entry.modelData.icon
                            color: entry.isSelected ? AppPalette.primary : AppPalette.textSecondary
                        }
                        StyledText {
                            id: label
                            x: glyph.x + glyph.width + 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, entry.width - 20 - x - (badge.visible ? badge.width + 8 : 0))
                            textStyle: AppTypography.body
                            weight: entry.isSelected ? 600 : 400
                            text: entry.modelData.label
                        }
                        AppBadge {
                            id: badge
                            visible: entry.hasCount
                            x: label.x + label.width + 8
                            anchors.verticalCenter: parent.verticalCenter
                            tone: entry.modelData.tone || "warning"
                            label: entry.hasCount ? AppKeys.countLabel(entry.modelData.count) : ""
                            Accessible.ignored: true
                        }
                        PressableArea {
                            id: area
                            anchors.fill: parent
                            accessibleName: AppKeys.countedName(entry.modelData.label, entry.modelData.count)
                            Accessible.selectable: true
                            Accessible.selected: entry.isSelected
                            onActivated: root.finish(entry.modelData.value)
                        }
                    }
                }

                Item { width: 1; height: 16 }
            }
        }
    }
}
