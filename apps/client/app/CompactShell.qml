import QtQuick
import DesignSystem
import OrvaneApp

// The narrow layout: the page over a bottom bar of at most five items,
// the fifth "Plus" opening a sheet with the other destinations.
Item {
    id: root

    required property AppNavigator navigator
    property Component content

    Loader {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        sourceComponent: root.content
    }

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64
        color: AppPalette.surface

        Rectangle {
            width: parent.width
            height: 1
            color: AppPalette.border
        }

        Row {
            id: items
            anchors.fill: parent
            anchors.margins: 4
            readonly property int count: root.navigator.compactBar.length
                                         + (root.navigator.compactSheet.length > 0 ? 1 : 0)

            Repeater {
                model: root.navigator.compactBar

                ShellNavItem {
                    required property var modelData
                    required property int index
                    width: items.width / items.count
                    vertical: true
                    icon: modelData.icon
                    label: modelData.label
                    count: modelData.hasBadge ? root.navigator.todoBadgeCount : 0
                    tone: root.navigator.todoBadgeTone
                    selected: root.navigator.compactSelected === index
                    onActivated: root.navigator.open(modelData.route)
                }
            }

            ShellNavItem {
                visible: root.navigator.compactSheet.length > 0
                width: items.width / items.count
                vertical: true
                icon: ShellTexts.moreIcon
                label: ShellTexts.more
                count: root.navigator.moreBadgeCount
                tone: root.navigator.moreBadgeTone
                selected: root.navigator.compactSelected === root.navigator.compactBar.length
                onActivated: sheet.visible = true
            }
        }
    }

    // The "Plus" sheet.
    Rectangle {
        id: sheet
        visible: false
        anchors.fill: parent
        color: AppPalette.scrim

        TapHandler {
            onTapped: sheet.visible = false
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: entries.height + 24
            color: AppPalette.surface
            radius: 12

            TapHandler {}

            Column {
                id: entries
                x: 12
                y: 12
                width: parent.width - 24

                Repeater {
                    model: root.navigator.compactSheet

                    ShellNavItem {
                        required property var modelData
                        width: entries.width
                        icon: modelData.icon
                        label: modelData.label
                        count: modelData.hasBadge ? root.navigator.todoBadgeCount : 0
                        tone: root.navigator.todoBadgeTone
                        selected: root.navigator.activeRoute === modelData.route
                        onActivated: {
                            sheet.visible = false;
                            root.navigator.open(modelData.route);
                        }
                    }
                }
            }
        }
    }
}
