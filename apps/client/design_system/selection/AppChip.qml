import QtQuick
import DesignSystem

// A compact pressable label: selected look, icon, colour dot, count and a
// remove cross, in the neutral or the warning tone.
Item {
    id: root

    property string label
    property bool selected: false
    property var count: undefined
    property string icon
    property color swatch: "transparent"
    property string tone: "neutral"
    property bool focusable: true
    property var removeAction: null
    property string removeLabel
    readonly property bool hasCount: root.count !== undefined && root.count !== null
    readonly property color contentColor: root.selected ? AppPalette.actionOn : AppPalette.text
    readonly property color warningColor: root.tone === "warning" && !root.selected ? AppPalette.warning : "transparent"
    readonly property color countColor: root.selected ? AppPalette.alpha(AppPalette.actionOn, 0.75)
                                        : root.warningColor.a > 0 ? root.warningColor : AppPalette.textSecondary

    readonly property alias area: area

    signal tapped

    implicitHeight: AppDensity.chipHeight
    readonly property real extrasWidth: (root.icon !== "" ? 20 : 0) + (root.swatch.a > 0 ? 16 : 0)
                                        + (root.hasCount ? 6 + Math.ceil(countText.implicitWidth) : 0)
                                        + (root.removeAction !== null ? 20 : 0)
    implicitWidth: Math.min(260, root.extrasWidth + Math.ceil(caption.implicitWidth) + 20)

    Rectangle {
        anchors.fill: parent
        radius: 2
        border.width: ZoomScale.hairline
        antialiasing: true
        color: root.selected ? AppPalette.action : area.hovered ? AppPalette.hover : "transparent"
        border.color: root.selected ? AppPalette.action : AppPalette.borderStrong
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    PressableArea {
        id: area
        anchors.fill: parent
        focusable: root.focusable
        accessibleName: root.hasCount ? root.label + " (" + root.count + ")" : root.label
        Accessible.checkable: true
        Accessible.checked: root.selected
        onActivated: root.tapped()
    }

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Icon {
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.icon
            size: 14
            color: root.warningColor.a > 0 ? root.warningColor : root.contentColor
        }
        Item { visible: root.icon !== ""; width: 6; height: 1 }
        AppSwatch {
            visible: root.swatch.a > 0
            anchors.verticalCenter: parent.verticalCenter
            size: 10
            color: root.swatch
            borderColor: root.selected ? root.contentColor : "transparent"
        }
        Item { visible: root.swatch.a > 0; width: 6; height: 1 }
        StyledText {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.dense
            weight: root.selected ? 600 : 500
            color: root.contentColor
            text: root.label
            width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.width - 20 - root.extrasWidth))
        }
        Item { visible: root.hasCount; width: 6; height: 1 }
        StyledText {
            id: countText
            visible: root.hasCount
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.code
            pixelSize: 11.5
            color: root.countColor
            text: root.hasCount ? String(root.count) : ""
        }
        Item { visible: root.removeAction !== null; width: 4; height: 1 }
        Item {
            objectName: "removeCross"
            visible: root.removeAction !== null
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Icon {
                anchors.centerIn: parent
                text: AppIcons.close
                size: 14
                color: root.contentColor
            }
            PressableArea {
                anchors.fill: parent
                focusable: false
                accessibleName: root.removeLabel
                onActivated: if (root.removeAction) root.removeAction()
            }
        }
    }

    FocusRing { shown: area.activeFocus }
}
