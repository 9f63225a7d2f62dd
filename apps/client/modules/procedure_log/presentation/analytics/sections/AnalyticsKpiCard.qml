import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One KPI card: icon and label, the value, then the trend and the detail in
// their tones. With a link the whole card is one pressable element that
// opens it.
Rectangle {
    id: root

    property analyticsKpiTile card
    readonly property bool isLink: !!root.card.link

    signal opened(string link)

    implicitHeight: content.implicitHeight + 32
    radius: 4
    color: AppPalette.surface
    border.width: 1
    border.color: root.isLink && area.hovered ? AppPalette.primary : AppPalette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: (root.card.label || "") + ", " + (root.card.value || "")

    Column {
        id: content

        x: 16
        y: 16
        width: root.width - 32
        spacing: 6

        Row {
            width: parent.width
            spacing: 8

            Rectangle {
                width: 28
                height: 28
                radius: 4
                color: AppPalette.primarySoft
                Icon {
                    anchors.centerIn: parent
                    size: 18
                    text: root.card.icon || ""
                    color: AppPalette.primary
                }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 36 - (root.isLink ? 26 : 0)
                textStyle: AppTypography.caption
                elide: Text.ElideRight
                text: root.card.label || ""
            }
            Icon {
                visible: root.isLink
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                text: "arrow_forward"
                color: AppPalette.textMuted
            }
        }
        StyledText {
            objectName: "kpiValue"
            width: parent.width
            textStyle: AppTypography.kpi
            elide: Text.ElideRight
            text: root.card.value || ""
        }
        StyledText {
            visible: !!root.card.trend
            width: parent.width
            textStyle: AppTypography.caption
            weight: 600
            wrapMode: Text.Wrap
            color: AppPalette.blend >= 0 ? AppPalette.named(root.card.trendTone || "textSecondary") : "transparent"
            text: root.card.trend || ""
        }
        StyledText {
            visible: !!root.card.detail
            width: parent.width
            textStyle: AppTypography.caption
            wrapMode: Text.Wrap
            color: AppPalette.blend >= 0 ? AppPalette.named(root.card.detailTone || "textSecondary") : "transparent"
            text: root.card.detail || ""
        }
    }

    PressableArea {
        id: area
        objectName: "kpiLink"
        anchors.fill: parent
        enabled: root.isLink
        visible: root.isLink
        accessibleRole: Accessible.Link
        accessibleName: root.card.actionLabel || ""
        onActivated: root.opened(root.card.link)

        FocusRing {
            shown: area.activeFocus
            cornerRadius: 4
        }
    }

    AppToolTip {
        target: root
        text: root.isLink ? root.card.actionLabel : ""
        hovered: area.hovered
    }
}
