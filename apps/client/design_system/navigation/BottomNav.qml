import QtQuick
import DesignSystem

// The bar of the compact shell: items sharing the width equally, each an
// icon over a label, a count badge over the icon's corner, and a short
// bar along the top of the selected one. `items` is a list of { icon,
// selectedIcon, label, count, tone }; `selectedIndex` is -1 when none is
// active. Pressing an item runs `selectAction` with its position, also for
// the selected one. The items take Tab but show no focus style.
Rectangle {
    id: root

    property var items: []
    property int selectedIndex: -1
    property var selectAction: null
    // The safe-area insets of the window (none on the desktop).
    property real leftInset: 0
    property real rightInset: 0
    property real bottomInset: 0

    implicitWidth: parent ? parent.width : 360
    implicitHeight: 65 + root.bottomInset
    color: AppPalette.surface
    Accessible.role: Accessible.Grouping

    Rectangle {
        width: parent.width
        height: ZoomScale.hairline
        color: AppPalette.rule
    }

    Row {
        id: row
        x: root.leftInset
        y: 1
        width: root.width - root.leftInset - root.rightInset
        height: 64

        Repeater {
            model: root.items

            Item {
                id: item
                required property var modelData
                required property int index
                readonly property bool isSelected: item.index === root.selectedIndex
                readonly property bool hasCount: typeof item.modelData.count === "number"
                objectName: "bottomItem" + item.index
                width: row.width / Math.max(1, root.items.length)
                height: row.height

                Rectangle {
                    objectName: "selectedBar"
                    visible: item.isSelected
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 0
                    width: Math.round(parent.width * 0.44)
                    height: 2
                    color: AppPalette.rule
                }

                Item {
                    id: content
                    width: parent.width
                    height: glyph.height + 3 + label.height
                    anchors.verticalCenter: parent.verticalCenter

                    Icon {
                        id: glyph
                        objectName: "bottomIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 20
                        weight: item.isSelected && item.modelData.selectedIcon ? 500 : 300
                        text: item.isSelected && item.modelData.selectedIcon ? item.modelData.selectedIcon
                                                                              : item.modelData.icon
                        color: item.isSelected ? AppPalette.primary : AppPalette.textSecondary
                    }
                    StyledText {
                        id: label
                        objectName: "bottomLabel"
                        readonly property real room: item.width - 8
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: glyph.height + 3
                        width: implicitWidth
                        // Shrunk to the item's width rather than cut.
                        scale: implicitWidth > room ? room / implicitWidth : 1
                        elide: Text.ElideNone
                        textStyle: AppTypography.labelDense
                        weight: item.isSelected ? 600 : 500
                        color: item.isSelected ? AppPalette.text : AppPalette.textSecondary
                        text: item.modelData.label
                    }
                    AppBadge {
                        objectName: "bottomBadge"
                        visible: item.hasCount
                        x: glyph.x + 14
                        y: glyph.y - 6
                        tone: item.modelData.tone || "warning"
                        label: item.hasCount ? AppKeys.countLabel(item.modelData.count) : ""
                        Accessible.ignored: true
                    }
                }

                PressableArea {
                    anchors.fill: parent
                    accessibleName: AppKeys.countedName(item.modelData.label, item.modelData.count)
                    Accessible.selectable: true
                    Accessible.selected: item.isSelected
                    onActivated: if (root.selectAction) root.selectAction(item.index)
                }
            }
        }
    }
}
