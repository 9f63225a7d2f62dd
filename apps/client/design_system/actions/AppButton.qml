import QtQuick
import DesignSystem

// The standard labelled button in four variants ("primary", "secondary",
// "ghost", "danger"). Without an `action` it is disabled; `busy` shows a
// spinner in place of the icon and is not pressable.
Item {
    id: root

    property string label
    property var action: null
    property string icon
    property string variant: "primary"
    property bool busy: false
    property bool compact: false
    property bool expand: false
    property bool autofocus: false
    property string tooltip
    readonly property bool interactive: root.action !== null && root.action !== undefined && !root.busy
    readonly property alias hovered: area.hovered
    readonly property alias area: area

    readonly property bool inactive: (root.action === null || root.action === undefined) && !root.busy
    readonly property color foreground: {
        if (root.inactive) return AppPalette.textMuted;
        switch (root.variant) {
        case "secondary": return AppPalette.text;
        case "ghost": return AppPalette.primary;
        case "danger": return AppPalette.primaryOn;
        default: return AppPalette.actionOn;
        }
    }
    readonly property color hoverForeground: {
        if (root.inactive) return AppPalette.textMuted;
        switch (root.variant) {
        case "secondary": return AppPalette.text;
        case "ghost": return AppPalette.primary;
        default: return AppPalette.primaryOn;
        }
    }
    readonly property color contentColor: area.hovered ? root.hoverForeground : root.foreground

    implicitHeight: root.compact ? AppDensity.compactControlHeight : AppDensity.controlHeight
    readonly property int padding: root.compact ? 10 : 14
    readonly property real leadWidth: root.busy ? 22 : root.icon !== "" ? (root.compact ? 16 : 18) + 6 : 0
    implicitWidth: root.leadWidth + Math.ceil(caption.implicitWidth) + 2 * root.padding

    Component.onCompleted: if (root.autofocus && root.interactive) area.forceActiveFocus()

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 2
        border.width: ZoomScale.hairline
        antialiasing: true
        color: {
            if (!root.interactive) return AppPalette.surfaceMuted;
            switch (root.variant) {
            case "secondary": return area.hovered ? AppPalette.hover : "transparent";
            case "ghost": return area.hovered ? AppPalette.hover : "transparent";
            case "danger": return area.hovered ? AppPalette.dangerHover : AppPalette.danger;
            default: return area.hovered ? AppPalette.actionHover : AppPalette.action;
            }
        }
        border.color: root.interactive && root.variant === "secondary"
                      ? (area.hovered ? AppPalette.rule : AppPalette.borderStrong) : "transparent"
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: root.expand ? root.padding : (root.width - width) / 2
        spacing: 0

        AppSpinner {
            visible: root.busy
            anchors.verticalCenter: parent.verticalCenter
            size: 14
            color: root.foreground
        }
        Item { visible: root.busy; width: 8; height: 1 }
        Icon {
            visible: !root.busy && root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            size: root.compact ? 16 : 18
            color: root.contentColor
        }
        Item { visible: !root.busy && root.icon !== ""; width: 6; height: 1 }
        StyledText {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            textStyle: root.compact ? AppTypography.denseStrong : AppTypography.bodyStrong
            text: root.label
            color: root.contentColor
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.width - 2 * root.padding - root.leadWidth))
        }
    }

    FocusRing { shown: area.activeFocus }

    // The wrapper keeps the cursor and the tooltip while the button is
    // disabled; the pressable area inside it drops hover and presses.
    MouseArea {
        id: hoverWrap
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.ForbiddenCursor

        PressableArea {
            id: area
            anchors.fill: parent
            enabled: root.interactive
            accessibleName: root.label
            Accessible.description: root.tooltip
            onActivated: if (root.interactive) root.action()
        }
    }

    AppToolTip {
        target: root
        text: root.tooltip
        hovered: hoverWrap.containsMouse
    }
}
