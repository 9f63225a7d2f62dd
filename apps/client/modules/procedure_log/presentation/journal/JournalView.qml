import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The journal by width: below 700 the compact list under a compact
// header with the quick filters on their own line; from 700 the table
// under the full toolbar (icon buttons below 900 of main area, the search
// field on a line of its own while the quick filters would not fit beside
// it). An open editor sits beside the list from 1100, floats over its
// right from 700 and covers the page below. Ctrl+N, Ctrl+D and Ctrl+F work
// anywhere on the page, also on key repeat. Failures come back as
// snack-bar messages.
FocusScope {
    id: root

    required property JournalController controller
    required property JournalColumnsController columnsController
    readonly property JournalQuery query: root.controller.query
    readonly property JournalListing listing: root.controller.listing
    readonly property JournalEditors editors: root.controller.editors

    readonly property bool compact: root.width < 700
    readonly property bool editorOpen: root.editors.editor !== null
    readonly property bool editorInline: sidePanel.mode === "beside"
    readonly property real mainWidth: sidePanel.contentWidth
    readonly property bool narrowToolbar: root.mainWidth < 900
    // From 900 on the search field, the quick filters and the columns menu
    // share one line while the quick filters fit beside a 400-wide search
    // field; otherwise the search field takes a line of its own.
    readonly property bool stackedToolbar: root.narrowToolbar
                                           || quick.contentWidth > header.width - 400 - 12 - 12 - columnsMenu.width
    property alias searchField: search
    property alias table: tableLoader.item

    objectName: "journalView"
    focus: true

    JournalRowsModel {
        id: journalRowsModel
        controller: root.controller
        columns: root.columnsController.shownColumns
    }

    // The route's filter once the first frame is out; a save that fails
    // after the page is gone still shows on the screen then current.
    Component.onCompleted: {
        root.controller.showLateNoticesOn(Overlays);
        Qt.callLater(() => root.controller.quickFilters.applyRoute(root.controller.routeFilter));
    }

    Connections {
        target: root.controller.templates
        function onFailed(message) { AppSnackBar.show(message); }
    }
    Connections {
        target: root.editors
        function onFailed(message) { AppSnackBar.show(message); }
        function onDuplicateLastFoundNothing() { AppSnackBar.show(JournalTexts.nothingToDuplicate); }
        function onTemplateSaved(name) { AppSnackBar.show(JournalTexts.templateSaved(name)); }
        function onProcedureDeleted(id) {
            AppSnackBar.show(JournalTexts.deleted, JournalTexts.undo,
                             () => root.editors.undoDeleteProcedure(id));
        }
        function onEditorClosed() { if (tableLoader.item) tableLoader.item.forceActiveFocus(); }
    }
    Connections {
        target: root.columnsController
        function onChangeFailed(message) { AppSnackBar.show(message); }
    }

    Shortcut {
        sequences: ["Ctrl+N", "Meta+N"]
        autoRepeat: true
        onActivated: root.editors.newProcedure()
    }
    Shortcut {
        sequences: ["Ctrl+D", "Meta+D"]
        autoRepeat: true
        onActivated: root.editors.duplicateLastProcedure()
    }
    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        autoRepeat: true
        onActivated: search.focusField()
    }

    function saveAsTemplate() {
        templateDialog.present(root.editors.templateSuggestion());
    }

    Item {
        id: main
        width: root.mainWidth
        height: parent.height

        Column {
            id: top
            width: parent.width
            topPadding: root.compact ? 12 : 24
            spacing: 8

            PageHeader {
                id: header
                x: root.compact ? 16 : 24
                width: parent.width - 2 * x
                title: JournalTexts.title
                compact: root.compact
                actions: [
                    JournalTemplatesMenu {
                        templates: root.controller.templates
                        editors: root.editors
                        iconOnly: root.compact || root.narrowToolbar
                    },
                    Loader {
                        sourceComponent: root.compact || root.narrowToolbar ? duplicateIcon : duplicateButton
                    },
                    Loader {
                        active: root.compact
                        visible: active
                        sourceComponent: AppIconButton {
                            icon: JournalIcons.filter
                            label: JournalTexts.filterAndSort
                            color: root.query.hasFilters ? AppPalette.primary : "transparent"
                            action: () => sheet.open()
                        }
                    },
                    Loader {
                        sourceComponent: root.compact ? newIcon : newButton
                    }
                ]
                bottomControl: Column {
                    width: header.width
                    spacing: 8
                    Flow {
                        width: parent.width
                        spacing: 12
                        JournalSearchField {
                            id: search
                            width: root.compact || root.stackedToolbar ? parent.width : 400
                            query: root.query
                        }
                        Item {
                            visible: !root.compact
                            width: root.stackedToolbar ? parent.width : parent.width - 400 - 12
                            height: Math.max(quick.implicitHeight, columnsMenu.height)
                            JournalQuickFilters {
                                id: quick
                                width: parent.width - columnsMenu.width - 12
                                quickFilters: root.controller.quickFilters
                            }
                            JournalColumnsMenu {
                                id: columnsMenu
                                anchors.right: parent.right
                                columnsController: root.columnsController
                            }
                        }
                    }
                    JournalActiveFilters {
                        visible: !root.compact && root.query.hasFilters
                        width: parent.width
                        controller: root.controller
                    }
                }
            }
            JournalQuickFilters {
                visible: root.compact
                x: 16
                width: parent.width - 32
                inToolbar: false
                quickFilters: root.controller.quickFilters
            }
            JournalActiveFilters {
                visible: root.compact && root.query.hasFilters
                x: 16
                width: parent.width - 32
                controller: root.controller
            }
            Item { width: 1; height: root.compact ? 4 : 8 }
        }

        Item {
            id: content
            anchors.top: top.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            readonly property bool noRows: root.listing.rowCount === 0

            AppSpinner {
                anchors.centerIn: parent
                visible: root.listing.state === JournalListing.Loading
                size: 28
            }
            EmptyState {
                id: emptyState
                anchors.fill: parent
                visible: root.listing.state !== JournalListing.Loading && content.noRows
                title: root.listing.state === JournalListing.Failed
                       ? root.listing.errorText
                       : root.query.hasFilters ? JournalTexts.noMatchFilters
                       : (root.controller.quickFilters.counts[JournalQuickFilterState.All] > 0
                          || root.query.search.length > 0)
                         ? JournalTexts.noMatchSearch : JournalTexts.emptyTitle
                readonly property bool plainEmpty: root.listing.state === JournalListing.Listed
                                                   && !root.query.hasFilters
                                                   && root.controller.quickFilters.counts[JournalQuickFilterState.All] <= 0
                                                   && root.query.search.length === 0
                icon: JournalIcons.empty
                note: root.listing.emptyNote
                readonly property var run: plainEmpty ? () => root.editors.newProcedure()
                                         : root.query.hasFilters && root.listing.state === JournalListing.Listed
                                           ? () => root.query.clearAllFilters() : null
                action: emptyState.run ? emptyState.button : null
                readonly property AppButton button: AppButton {
                    label: emptyState.plainEmpty ? JournalTexts.newProcedure : JournalTexts.clearFilters
                    variant: emptyState.plainEmpty ? "primary" : "secondary"
                    action: emptyState.run
                }
            }
            Loader {
                active: root.compact && !content.noRows && root.listing.state !== JournalListing.Loading
                anchors.fill: parent
                sourceComponent: ProcedureList {
                    editors: root.editors
                    rowsModel: journalRowsModel
                }
            }
            Loader {
                id: tableLoader
                active: !root.compact && !content.noRows && root.listing.state !== JournalListing.Loading
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.bottomMargin: 16
                sourceComponent: Rectangle {
                    property alias table: procedureTable
                    color: AppPalette.surface
                    border.width: 1
                    border.color: AppPalette.border
                    radius: 4
                    clip: true
                    function forceActiveFocus() { procedureTable.forceActiveFocus(); }
                    ProcedureTable {
                        id: procedureTable
                        anchors.fill: parent
                        anchors.margins: 1
                        controller: root.controller
                        columnsController: root.columnsController
                        rowsModel: journalRowsModel
                    }
                }
            }
        }
    }

    Component { id: duplicateIcon
        AppIconButton {
            icon: JournalIcons.duplicate
            label: root.compact ? JournalTexts.duplicateLast
                                : JournalTexts.withShortcut(JournalTexts.duplicateLast, JournalTexts.duplicateShortcut)
            action: () => root.editors.duplicateLastProcedure()
        }
    }
    Component { id: duplicateButton
        AppButton {
            variant: "secondary"
            icon: JournalIcons.duplicate
            label: JournalTexts.duplicateLast
            tooltip: JournalTexts.duplicateShortcut
            action: () => root.editors.duplicateLastProcedure()
        }
    }
    Component { id: newIcon
        AppIconButton {
            icon: JournalIcons.add
            label: JournalTexts.newProcedure
            action: () => root.editors.newProcedure()
        }
    }
    Component { id: newButton
        AppButton {
            icon: JournalIcons.add
            label: JournalTexts.newProcedure
            tooltip: JournalTexts.newShortcut
            action: () => root.editors.newProcedure()
        }
    }

    // The editor beside, over or instead of the list.
    SidePanelLayout {
        id: sidePanel
        objectName: "journalSidePanel"
        anchors.fill: parent
        panelWidth: 540
        inlineMinWidth: 1100
        fullWidthBelow: 700
        panelOpen: root.editorOpen
        panel: JournalEditorSlot {
            id: editorSlot
            editors: root.editors
            onSaveAsTemplate: root.saveAsTemplate()
        }
    }

    JournalTemplateDialog {
        id: templateDialog
        onChosen: (name) => root.editors.saveOpenAsTemplate(name)
    }
    JournalFilterSheet {
        id: sheet
        controller: root.controller
    }
}
