import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The explorer's left column: the search field, the result caption or the
// breadcrumb, then the listing: favourites and chapters at the root, the
// sub-chapters and acts of a chapter, or the search results; a failure, a
// wait or an empty search in their place.
Item {
    id: root

    property CcamPageModel model: null
    property var openAct: null
    property var toggleAct: null
    property var keyHandler: null
    readonly property alias searchField: field
    readonly property alias list: list

    objectName: "actList"

    function positionAt(actIndex) {
        if (actIndex < 0 || !root.model) return;
        list.positionViewAtIndex(root.model.rows.firstAct + actIndex, ListView.Center);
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
            hint: CcamTexts.searchHint
            accessibleName: field.hint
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
            favorite: root.model ? root.model.currentFavorite : false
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
        readonly property int listState: root.model ? root.model.listState : CcamPageModel.ListState.loading

        AppSpinner {
            anchors.centerIn: parent
            visible: content.listState === CcamPageModel.ListState.loading
        }
        EmptyState {
            objectName: "listEmptyState"
            visible: content.listState === CcamPageModel.ListState.error || content.listState === CcamPageModel.ListState.empty
            anchors.fill: parent
            icon: content.listState === CcamPageModel.ListState.error ? AppIcons.warning : AppIcons.search
            title: root.model ? root.model.listMessage : ""
            note: root.model ? root.model.listHint : ""
        }
        ListView {
            id: list
            objectName: "actListView"
            visible: content.listState === CcamPageModel.ListState.list
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            readonly property CcamListRows rows: root.model ? root.model.rows : null
            model: list.rows
            header: Column {
                width: list.width
                visible: list.rows !== null && list.rows.hasFavorites
                height: visible ? implicitHeight : 0
                Item {
                    width: parent.width
                    height: 34
                    CapsText { x: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; text: CcamTexts.favorites }
                }
            }
            Connections {
                target: root.model
                function onListRestarted() { list.positionViewAtBeginning(); }
            }
            // Each row's fields are its model roles: a row whose act or
            // chapter stays keeps its delegate and changes only where its
            // fields do.
            delegate: Loader {
                id: slot
                required property string kind
                required property int chapterId
                required property string code
                required property string label
                required property string overline
                required property bool complementary
                required property string amount
                required property bool selected
                required property bool favorite
                required property bool inSimulation
                required property bool sectionStart
                width: list.width
                sourceComponent: slot.kind === "act" ? actRow : chapterRow
                Component {
                    id: chapterRow
                    Column {
                        Item {
                            visible: slot.sectionStart
                            width: slot.width
                            height: visible ? 34 : 0
                            CapsText { x: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 6; text: CcamTexts.chapters }
                        }
                        CcamChapterRow {
                            width: slot.width
                            chapterId: slot.chapterId
                            overline: slot.overline
                            title: slot.label
                            favorite: slot.favorite
                            openAction: function (id) { field.text = ""; root.model.openChapter(id); }
                            toggleFavorite: function (id) { root.model.toggleFavorite(id); }
                        }
                        AppDivider { width: slot.width }
                    }
                }
                Component {
                    id: actRow
                    Column {
                        CcamActRow {
                            width: slot.width
                            code: slot.code
                            title: slot.label
                            complementary: slot.complementary
                            amount: slot.amount
                            selected: slot.selected
                            inSimulation: slot.inSimulation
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
