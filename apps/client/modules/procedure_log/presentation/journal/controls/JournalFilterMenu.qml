import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A filter's menu on its anchor: the period presets for "date", else the
// values panel of the column. By default the anchor is the header's
// filter button (at 0.35 opacity until the header reveals it, the menu
// opens or the filter is active); `chipAnchor` anchors it on the active
// filter's chip instead.
Item {
    id: root

    required property JournalController controller
    readonly property JournalQuery query: root.controller ? root.controller.query : null
    required property string filter
    property bool reveal: false
    property bool chipAnchor: false
    readonly property int activeIndex: root.query ? root.query.activeFilterNames.indexOf(root.filter) : -1
    readonly property bool active: root.activeIndex >= 0
    readonly property string valueText: root.active ? root.query.activeFilterValues[root.activeIndex] : ""
    readonly property string label: JournalTexts.filterLabel(root.filter)

    width: anchorLoader.width
    height: anchorLoader.height

    function toggle() {
        if (root.filter === "date") dateMenu.toggle(); else valuesMenu.toggle();
    }
    readonly property bool menuOpen: dateMenu.opened || valuesMenu.opened

    Loader {
        id: anchorLoader
        sourceComponent: root.chipAnchor ? chipComponent : buttonComponent
    }

    Component {
        id: buttonComponent
        AppIconButton {
            icon: JournalIcons.filter
            label: JournalTexts.filterTooltip(root.label)
            size: AppDensity.touch ? 32 : 24
            color: root.active ? AppPalette.primary : "transparent"
            opacity: root.active || root.menuOpen || root.reveal ? 1 : 0.35
            Behavior on opacity { NumberAnimation { duration: AppMotion.reduced ? 0 : 120 } }
            action: () => root.toggle()
        }
    }
    Component {
        id: chipComponent
        AppChip {
            selected: true
            icon: JournalIcons.filter
            label: JournalTexts.filterChip(root.label, root.valueText)
            removeLabel: JournalTexts.removeFilter
            removeAction: () => root.query.clearFilterNamed(root.filter)
            onTapped: root.toggle()
        }
    }

    AppMenu {
        id: dateMenu
        anchorItem: anchorLoader
        Item {
            implicitWidth: dateTitle.implicitWidth + 24
            implicitHeight: 28
            CapsText { id: dateTitle; x: 12; anchors.verticalCenter: parent.verticalCenter; text: root.label }
        }
        Repeater {
            model: JournalTexts.presets
            delegate: AppMenuItem {
                required property var modelData
                label: modelData.label
                checked: root.query.period === modelData.period
                action: () => root.query.choosePeriod(modelData.period)
            }
        }
        AppMenuSeparator {}
        AppMenuItem {
            label: JournalTexts.clearFilter
            action: root.query.period !== JournalQuery.NoPeriod ? () => root.query.choosePeriod(JournalQuery.NoPeriod) : null
        }
    }

    AppMenu {
        id: valuesMenu
        anchorItem: anchorLoader
        Loader {
            // Made anew each time the menu opens, so the values are asked again.
            active: valuesMenu.opened
            sourceComponent: JournalValuesPanel {
                controller: root.controller
                filter: root.filter
            }
        }
    }
}
