import QtQuick
import DesignSystem
import OrvaneApp

// The wide layout's sidebar: the brand, each section's title and its
// destinations, then the sync status, the settings and the lock.
Rectangle {
    id: root

    required property AppNavigator navigator

    width: 248
    color: AppPalette.surface

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppPalette.border
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        Item {
            width: parent.width
            height: brand.height + 12

            BrandLockup {
                id: brand
                x: 10
                lead: ShellTexts.brandLead
                emphasis: ShellTexts.brandEmphasis
                size: 24
            }
        }

        Repeater {
            model: root.navigator.sections

            Column {
                required property var modelData
                width: parent.width
                spacing: 2
                topPadding: 8

                StyledText {
                    x: 10
                    textStyle: AppTypography.caps
                    text: modelData.title
                }

                Repeater {
                    model: modelData.destinations

                    ShellNavItem {
                        required property var modelData
                        width: parent.width
                        icon: modelData.icon
                        label: modelData.label
                        count: modelData.hasBadge ? root.navigator.todoBadgeCount : 0
                        tone: root.navigator.todoBadgeTone
                        selected: root.navigator.activeRoute === modelData.route
                        onActivated: root.navigator.open(modelData.route)
                    }
                }
            }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 2

        SyncStatusLabel {
            x: 10
            width: parent.width - 20
            height: 32
            navigator: root.navigator
        }

        ShellNavItem {
            width: parent.width
            icon: ShellTexts.settingsIcon
            label: ShellTexts.settings
            selected: root.navigator.activeRoute === "/settings"
            onActivated: root.navigator.open("/settings")
        }

        ShellNavItem {
            width: parent.width
            icon: ShellTexts.lockIcon
            label: ShellTexts.lock
            onActivated: root.navigator.lock()
        }
    }
}
