import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A chapter of the explorer's list: "{code} · {n} actes" (the overline)
// over its label (the title), its favourite star and a chevron; a tap
// opens it.
ListRow {
    id: root

    property int chapterId: -1
    property bool favorite: false
    property var openAction: null
    property var toggleFavorite: null

    objectName: "chapterRow"
    tapAction: function () { if (root.openAction) root.openAction(root.chapterId); }

    trailing: Row {
        spacing: 4
        FavoriteToggle {
            favorite: root.favorite
            focusable: false
            toggleAction: function () { if (root.toggleFavorite) root.toggleFavorite(root.chapterId); }
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            text: AppIcons.chevronRight
            size: 20
        }
    }
}
