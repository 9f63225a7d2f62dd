import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The page header: title, period and comparison, the period chips and the
// comparison menu (beside the title when wide, under the chips when
// compact).
PageHeader {
    id: root

    property AnalyticsController controller

    title: root.controller ? root.controller.labels.title : ""
    subtitle: root.controller ? root.controller.subtitle : ""

    actions: [
        AppButton {
            id: wideMenuButton
            objectName: "comparisonButtonWide"
            visible: !root.compact
            label: root.controller ? root.controller.comparisonLabel : ""
            variant: "secondary"
            icon: AppIcons.chevronDown
            action: function () { menu.anchorItem = wideMenuButton; menu.toggle(); }
        }
    ]

    bottomControl: [
        Column {
            width: parent ? parent.width : 0
            spacing: 12

            Flow {
                width: parent.width
                spacing: 8

                Repeater {
                    model: root.controller ? root.controller.presetOptions : []

                    AppChip {
                        required property analyticsPeriodOption modelData
                        required property int index
                        objectName: "presetChip" + index
                        label: modelData.label
                        selected: modelData.selected
                        onTapped: root.controller.choosePreset(index)
                    }
                }

                AppChip {
                    objectName: "customPeriodChip"
                    label: root.controller ? root.controller.labels.customPeriod : ""
                    icon: AppIcons.calendar
                    selected: root.controller && root.controller.preset < 0
                    onTapped: picker.pick()
                }
            }

            AppButton {
                id: compactMenuButton
                objectName: "comparisonButtonCompact"
                visible: root.compact
                label: root.controller ? root.controller.comparisonLabel : ""
                variant: "secondary"
                icon: AppIcons.chevronDown
                action: function () { menu.anchorItem = compactMenuButton; menu.toggle(); }
            }
        }
    ]

    AppMenu {
        id: menu
        objectName: "comparisonMenu"
        anchorItem: wideMenuButton

        Repeater {
            model: root.controller ? root.controller.comparisonOptions : []

            AppMenuItem {
                required property analyticsPeriodOption modelData
                required property int index
                objectName: "comparisonItem" + index
                label: modelData.label
                checked: modelData.selected
                action: function () { root.controller.chooseComparison(index); }
            }
        }
    }

    AnalyticsRangePicker {
        id: picker
        controller: root.controller
    }
}
