import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One crumb of the breadcrumb: a link in the primary colour (underlined
// while hovered) with an action, else inert in the secondary colour; the
// chapter's label as tooltip.
Item {
    id: root

    property string text
    property string tooltip
    property var action: null
    readonly property bool isLink: root.action !== null && root.action !== undefined

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: root.isLink ? Accessible.Link : Accessible.StaticText
    Accessible.name: root.tooltip !== "" ? root.tooltip : root.text
    Accessible.onPressAction: if (root.isLink) root.action()

    StyledText {
        id: label
        textStyle: AppTypography.code
        color: root.isLink ? AppPalette.primary : AppPalette.textSecondary
        underline: root.isLink && mouse.containsMouse
        text: root.text
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.isLink ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.isLink) root.action()
    }
    AppToolTip {
        target: root
        text: root.tooltip
        hovered: mouse.containsMouse
    }
}
