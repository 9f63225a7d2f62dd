import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One procedure of the to-do list: the patient in bold, the date, surgery
// and pathologies, a line of badges for its points, and at the right the
// amount left to collect when a payment is due. The highlighted tile looks
// selected; a tap opens the procedure.
Item {
    id: root

    property string title
    property string subtitle
    // A todoBadge each.
    property var badges: []
    property string amount
    property bool highlighted: false
    signal activated()

    implicitHeight: column.implicitHeight + 24
    Accessible.role: Accessible.ListItem
    Accessible.name: root.title
    Accessible.selectable: true
    Accessible.selected: root.highlighted

    Rectangle {
        anchors.fill: parent
        color: root.highlighted ? AppPalette.selection : area.hovered ? AppPalette.hover : "transparent"
    }
    Rectangle {
        visible: root.highlighted
        width: 3
        height: parent.height
        color: AppPalette.primary
    }

    Column {
        id: column
        x: 16
        y: 12
        width: root.width - 32 - (amountText.visible ? amountText.width + 12 : 0)
        spacing: 4

        StyledText {
            objectName: "todoTileTitle"
            width: parent.width
            textStyle: AppTypography.bodyStrong
            elide: Text.ElideRight
            text: root.title
        }
        StyledText {
            visible: root.subtitle !== ""
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textSecondary
            elide: Text.ElideRight
            text: root.subtitle
        }
        Flow {
            width: parent.width
            spacing: 6
            topPadding: 2

            Repeater {
                model: root.badges

                AppBadge {
                    required property todoBadge modelData
                    objectName: "todoBadge"
                    label: modelData.label
                    tone: modelData.tone
                    icon: modelData.icon === "check" ? AppIcons.check : ""
                }
            }
        }
    }

    StyledText {
        id: amountText
        objectName: "todoTileAmount"
        visible: root.amount !== ""
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.numeric
        text: root.amount
    }

    PressableArea {
        id: area
        anchors.fill: parent
        focusable: false
        accessibleName: root.title
        onActivated: root.activated()
    }
}
