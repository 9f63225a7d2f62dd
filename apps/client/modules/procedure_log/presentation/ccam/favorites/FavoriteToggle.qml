import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The star beside a chapter: heavier and in the primary colour while the
// chapter is a favourite. The stars inside chapter rows stay out of Tab
// (the row takes the focus); the one under the breadcrumb takes part.
Item {
    id: root

    property bool favorite: false
    property var toggleAction: null
    property bool focusable: true
    readonly property string label: root.favorite ? CcamTexts.removeFavorite : CcamTexts.addFavorite

    implicitWidth: 32
    implicitHeight: 32
    objectName: "favoriteToggle"

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: area.hovered ? AppPalette.hover : "transparent"
    }
    Icon {
        anchors.centerIn: parent
        size: 20
        // The icon font's star.
        text: "\ue838"
        weight: root.favorite ? 600 : 300
        color: root.favorite ? AppPalette.token("color.primary") : AppPalette.token("color.text.muted")
    }
    FocusRing { shown: area.activeFocus }
    PressableArea {
        id: area
        anchors.fill: parent
        focusable: root.focusable
        accessibleName: root.label
        onActivated: if (root.toggleAction) root.toggleAction()
    }
    AppToolTip {
        target: root
        text: root.label
        hovered: area.hovered
    }
}
