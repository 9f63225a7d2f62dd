import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A chapter of the explorer's list: "{code} · {n} actes" over its label,
// its favourite star and a chevron; a tap opens it.
ListRow {
    id: root

    property var chapter: ({})
    property bool favorite: false
    property var openAction: null
    property var toggleFavorite: null

    objectName: "chapterRow"
    overline: root.chapter.overline || ""
    title: root.chapter.label || ""
    tapAction: function () { if (root.openAction) root.openAction(root.chapter.id); }

    trailing: Row {
        spacing: 4
        FavoriteToggle {
            favorite: root.favorite
            focusable: false
            toggleAction: function () { if (root.toggleFavorite) root.toggleFavorite(root.chapter.id); }
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            text: AppIcons.chevronRight
            size: 20
        }
    }
}
