import QtQuick
import DesignSystem
import OrvaneApp

// The wide layout's sidebar over the kit's: the brand, each section's
// title and its destinations, then the sync status, the settings and the
// lock at the bottom.
Sidebar {
    id: root

    required property AppNavigator navigator

    brand: BrandLockup {
        lead: ShellTexts.brandLead
        emphasis: ShellTexts.brandEmphasis
        size: 24
    }

    items: Repeater {
        model: root.navigator.sections

        Column {
            id: section
            required property navSection modelData
            spacing: 2

            SidebarSectionLabel {
                width: section.width
                label: section.modelData.title
            }

            Repeater {
                model: section.modelData.destinations

                NavItem {
                    required property navDestination modelData
                    width: section.width
                    icon: modelData.icon
                    label: modelData.label
                    count: modelData.hasBadge && root.navigator.todoBadgeCount > 0
                           ? root.navigator.todoBadgeCount : null
                    tone: root.navigator.todoBadgeTone
                    selected: root.navigator.activeRoute === modelData.route
                    tapAction: () => root.navigator.open(modelData.route)
                }
            }
        }
    }

    footer: [
        Item {
            height: 32
            SyncStatusLabel {
                x: 10
                width: parent.width - 20
                height: parent.height
                navigator: root.navigator
            }
        },
        NavItem {
            icon: ShellTexts.settingsIcon
            label: ShellTexts.settings
            selected: root.navigator.activeRoute === "/settings"
            tapAction: () => root.navigator.open("/settings")
        },
        NavItem {
            icon: ShellTexts.lockIcon
            label: ShellTexts.lock
            tapAction: () => root.navigator.lock()
        }
    ]
}
