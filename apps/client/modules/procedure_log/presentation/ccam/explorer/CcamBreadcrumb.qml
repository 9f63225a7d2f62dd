import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The chapter path of the listing: CcamTexts.allChapters, then each
// chapter's code after a chevron, scrolled to its end. Every crumb but the
// current one opens its chapter; inside a chapter a second line shows its
// label and its favourite star.
Column {
    id: root

    property var crumbs: []
    property var current: ({})
    property bool favorite: false
    property var openChapter: null
    property var toggleFavorite: null

    objectName: "breadcrumb"
    spacing: 6

    Flickable {
        id: strip
        width: root.width
        height: crumbRow.height
        contentWidth: crumbRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentWidthChanged: contentX = Math.max(0, contentWidth - width)

        Row {
            id: crumbRow
            spacing: 4
            CcamCrumb {
                objectName: "crumbRoot"
                text: CcamTexts.allChapters
                action: root.crumbs.length > 0 ? function () { root.openChapter(-1); } : null
            }
            Repeater {
                model: root.crumbs
                delegate: Row {
                    required property var modelData
                    spacing: 4
                    Icon { text: AppIcons.chevronRight; size: 16; anchors.verticalCenter: parent.verticalCenter }
                    CcamCrumb {
                        text: modelData.code
                        tooltip: modelData.label
                        action: modelData.current ? null : function () { root.openChapter(modelData.id); }
                    }
                }
            }
        }
    }
    Row {
        visible: root.current.id !== undefined
        width: root.width
        spacing: 8
        StyledText {
            objectName: "currentChapterLabel"
            width: parent.width - star.width - 8
            textStyle: AppTypography.bodyStrong
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: root.current.label || ""
        }
        FavoriteToggle {
            id: star
            favorite: root.favorite
            toggleAction: function () { root.toggleFavorite(root.current.id); }
        }
    }
}
