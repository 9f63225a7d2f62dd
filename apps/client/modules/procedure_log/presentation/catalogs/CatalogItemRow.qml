import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A value of the catalogs page: its code, its label ("—" without one), a
// tag's colour, the official label or the linked acts, its usage and
// badges, muted when archived, and its actions in a menu.
ListRow {
    id: root

    property catalogValueRow row

    signal action(string id, string action)

    objectName: "catalogItemRow"
    title: root.row.title || ""
    code: root.row.code || ""
    codeWidth: 80
    subtitle: root.row.subtitle || ""
    muted: root.row.archived === true
    leading: AppSwatch {
        visible: root.row.isTag === true
        size: 12
        color: root.row.isTag === true ? TagColorPalette.tagColor(root.row.color) : "transparent"
    }
    detail: Row {
        spacing: 8
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTypography.caption
            text: root.row.usage || ""
        }
        AppBadge { visible: root.row.archived === true; label: CatalogTexts.archived; tone: "neutral" }
        AppBadge { visible: root.row.notInReference === true; label: CatalogTexts.notInReference; tone: "warning" }
    }
    trailing: AppIconButton {
        id: menuButton
        icon: AppIcons.more
        label: CatalogTexts.moreActions
        action: function () { menu.toggle(); }
        AppMenu {
            id: menu
            anchorItem: menuButton
            AppMenuItem { label: CatalogTexts.edit; action: function () { root.action(root.row.id, "edit"); } }
            AppMenuItem {
                visible: root.row.hasOfficialLabel === true
                label: CatalogTexts.useOfficialLabel
                action: function () { root.action(root.row.id, "useOfficialLabel"); }
            }
            AppMenuItem { label: CatalogTexts.mergeWith; action: function () { root.action(root.row.id, "merge"); } }
            AppMenuItem {
                label: root.row.archived === true ? CatalogTexts.restore : CatalogTexts.archive
                action: function () { root.action(root.row.id, root.row.archived === true ? "restore" : "archive"); }
            }
            AppMenuSeparator {}
            AppMenuItem {
                label: CatalogTexts.remove
                destructive: true
                action: root.row.deletable === true ? function () { root.action(root.row.id, "delete"); } : null
            }
        }
    }
}
