import QtQuick
import DesignSystem

// A row of tabs over a 1-pixel line, scrolling sideways when wider than
// the bar. `tabs` is a list of { value, label }; the tab whose value equals
// `selected` is drawn selected. Pressing a tab (pointer, or Enter or Space
// while focused) runs `selectAction` with its value, also for the selected
// one. No keys of its own: Tab moves from tab to tab.
Item {
    id: root

    property var tabs: []
    property var selected
    property var selectAction: null
    property string semanticLabel

    implicitWidth: parent ? parent.width : row.width
    implicitHeight: AppDensity.controlHeight
    width: implicitWidth
    Accessible.role: Accessible.PageTabList
    Accessible.name: root.semanticLabel

    Rectangle {
        y: parent.height - 1
        width: parent.width
        height: ZoomScale.hairline
        color: AppPalette.border
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: row.width
        contentHeight: height
        interactive: contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        Row {
            id: row
            height: scroller.height

            Repeater {
                model: root.tabs

                Item {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool isSelected: tab.modelData.value === root.selected
                    objectName: "tab" + tab.index
                    width: label.implicitWidth + 32
                    height: row.height

                    StyledText {
                        id: label
                        x: 16
                        width: tab.width - 32
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.body
                        weight: tab.isSelected ? 600 : 500
                        color: tab.isSelected || area.hovered ? AppPalette.text : AppPalette.textSecondary
                        text: tab.modelData.label
                        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
                    }
                    Rectangle {
                        objectName: "tabBorder"
                        y: parent.height - 2
                        width: parent.width
                        height: 2
                        color: tab.isSelected ? AppPalette.primary : AppPalette.alpha(AppPalette.hover, 0)
                        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
                    }
                    PressableArea {
                        id: area
                        anchors.fill: parent
                        accessibleName: tab.modelData.label
                        Accessible.selectable: true
                        Accessible.selected: tab.isSelected
                        onActivated: if (root.selectAction) root.selectAction(tab.modelData.value)
                        // A tab reached by Tab is scrolled into view.
                        onActiveFocusChanged: {
                            if (!activeFocus) return;
                            const left = tab.x, right = tab.x + tab.width;
                            if (left < scroller.contentX) scroller.contentX = left;
                            else if (right > scroller.contentX + scroller.width)
                                scroller.contentX = right - scroller.width;
                        }
                    }
                    FocusRing { shown: area.activeFocus }
                }
            }
        }
    }
}
