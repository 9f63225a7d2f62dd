import QtQuick
import DesignSystem

// A section under a pressable heading (chevron and label in the primary
// colour) that opens and closes it. The open state is its own: it starts
// from `initiallyOpen` and survives new labels or content. While closed the
// content does not exist.
Column {
    id: root

    property string label
    property bool initiallyOpen: false
    property bool dense: false
    property Component content: null
    property bool open: false

    Component.onCompleted: root.open = root.initiallyOpen

    Item {
        id: heading
        width: root.width
        height: Math.max(16, caption.height) + 2 * (root.dense ? 4 : 8)

        Icon {
            id: chevron
            y: (parent.height - height) / 2
            size: 16
            text: AppIcons.chevronRight
            color: AppPalette.primary
            rotation: root.open ? 90 : 0
            Behavior on rotation { NumberAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
        }
        StyledText {
            id: caption
            x: 22
            y: (parent.height - height) / 2
            width: Math.min(implicitWidth, parent.width - 22)
            textStyle: root.dense ? AppTypography.caption : AppTypography.body
            weight: 500
            color: AppPalette.primary
            wrapMode: Text.Wrap
            text: root.label
        }
        PressableArea {
            id: area
            anchors.fill: parent
            accessibleName: root.label
            // Qt 6.4 has no expanded state for QML items: the state is read
            // in the description.
            Accessible.description: root.open ? DesignTexts.expanded : DesignTexts.collapsed
            onActivated: root.open = !root.open
        }
        FocusRing { shown: area.activeFocus; cornerRadius: 2 }
    }
    Loader {
        width: root.width
        active: root.open
        sourceComponent: root.content
    }
}
