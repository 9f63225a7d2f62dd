import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The explorer's left column: the search field, the result caption or the
// breadcrumb, then the listing: favourites and chapters at the root, the
// sub-chapters and acts of a chapter, or the search results; a failure, a
// wait or an empty search in their place.
Item {
    id: root

    property var model: null
    property var openAct: null
    property var toggleAct: null
    property var keyHandler: null
    readonly property alias searchField: field
    readonly property alias list: list

    objectName: "actList"

    function positionAt(actIndex) {
        if (actIndex < 0 || !root.model) return;
        const offset = root.model.favoriteRows.length + root.model.chapterRows.length;
        list.positionViewAtIndex(offset + actIndex, ListView.Center);
    }

    Column {
        id: head
        width: parent.width
        topPadding: 12
        spacing: 8
        SearchField {
            id: field
            objectName: "ccamSearch"
            x: 16
            width: parent.width - 32
            hint: "Rechercher un code ou un libellé"
            action: Qt.EnterKeySearch
            capitalization: "characters"
            text: root.model ? root.model.query : ""
            clearAction: root.model && root.model.searching
                         ? function () { field.text = ""; root.model.search(""); field.input.forceActiveFocus(); }
                         : null
            onEdited: text => root.model.search(text)
            Keys.forwardTo: root.keyHandler ? [root.keyHandler] : []
        }
        StyledText {
            objectName: "resultCaption"
            visible: root.model !== null && root.model.searching
            x: 16
            width: parent.width - 32
            textStyle: AppTypography.caption
            text: root.model ? root.model.caption : ""
        }
        CcamBreadcrumb {
            visible: root.model !== null && !root.model.searching
            x: 16
            width: parent.width - 32
            crumbs: root.model ? root.model.crumbs : []
            current: root.model ? root.model.currentChapter : ({})
            favorite: root.model && root.model.currentChapter.id !== undefined
                      ? root.model.isFavorite(root.model.currentChapter.id) : false
            openChapter: function (id) { field.text = ""; root.model.openChapter(id); }
            toggleFavorite: function (id) { root.model.toggleFavorite(id); }
        }
        Item { width: 1; height: 4 }
        AppDivider { width: parent.width }
    }

    Item {
        id: content
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        readonly property string state: root.model ? root.model.listState : "loading"

        AppSpinner {
            anchors.centerIn: parent
            visible: content.state === "loading"
        }
        Column {
            objectName: "listEmptyState"
            visible: content.state === "error" || content.state === "empty"
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 6
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.bodyStrong
                text: root.model ? root.model.listMessage : ""
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTypography.caption
                visible: text !== ""
                text: root.model ? root.model.listHint : ""
            }
        }
        ListView {
            id: list
            objectName: "actListView"
            visible: content.state === "list"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            readonly property var favorites: root.model ? root.model.favoriteRows : []
            readonly property var chapters: root.model ? root.model.chapterRows : []
            readonly property var acts: root.model ? root.model.actRows : []
            model: favorites.length + chapters.length + acts.length
            header: Column {
                width: list.width
                visible: list.favorites.length > 0
                height: visible ? implicitHeight : 0
                Item {
                    width: parent.width
                    height: 34
                    CapsText { x: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; text: "Favoris" }
                }
            }
            delegate: Loader {
                id: slot
                required property int index
                width: list.width
                readonly property bool isFavorite: index < list.favorites.length
                readonly property bool isChapter: index < list.favorites.length + list.chapters.length
                readonly property int actIndex: index - list.favorites.length - list.chapters.length
                sourceComponent: slot.isChapter ? chapterRow : actRow
                Component {
                    id: chapterRow
                    Column {
                        readonly property var chapter: slot.isFavorite ? list.favorites[slot.index]
                                                                        : list.chapters[slot.index - list.favorites.length]
                        Item {
                            visible: list.favorites.length > 0 && slot.index === list.favorites.length
                            width: slot.width
                            height: visible ? 34 : 0
                            CapsText { x: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; text: "Chapitres" }
                        }
                        CcamChapterRow {
                            width: slot.width
                            chapter: parent.chapter
                            favorite: root.model.isFavorite(parent.chapter.id)
                            openAction: function (id) { field.text = ""; root.model.openChapter(id); }
                            toggleFavorite: function (id) { root.model.toggleFavorite(id); }
                        }
                        AppDivider { width: slot.width }
                    }
                }
                Component {
                    id: actRow
                    Column {
                        readonly property var act: list.acts[slot.actIndex] || ({})
                        CcamActRow {
                            width: slot.width
                            act: parent.act
                            inSimulation: root.model.simulationCount >= 0 && root.model.inSimulation(parent.act.code)
                            openAction: function (code) { root.openAct(code); }
                            toggleAction: function (code) { root.toggleAct(code); }
                        }
                        AppDivider { width: slot.width }
                    }
                }
            }
        }
    }
}
