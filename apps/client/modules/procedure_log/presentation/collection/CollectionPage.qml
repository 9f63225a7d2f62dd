import QtQuick
import QtQuick.Controls
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// "Encaissements": type an amount received or a name, pick the procedure,
// record the payment, go on with the next. Built for the keyboard: the
// arrows move the highlight, Enter opens, Escape closes, and the search
// field takes the focus back after each payment and each closing.
Item {
    id: page

    property PageNavigator navigator
    readonly property CollectionController controller: navigator ? navigator.outletObject("controller") : null
    readonly property bool opened: !!page.controller && page.controller.openedId !== ""
    readonly property bool compact: mainColumn.width < 700

    Accessible.role: Accessible.Pane
    Accessible.name: CollectionTexts.title

    function focusSearch() {
        search.input.forceActiveFocus();
    }
    function closePanel() {
        if (page.controller) page.controller.cancel();
        page.focusSearch();
    }
    function submit() {
        if (page.controller) page.controller.submitFromView(Overlays.snackBarHost);
    }

    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        onActivated: page.focusSearch()
    }
    Connections {
        target: page.controller
        function onRecordedPayment(message, undo) {
            search.text = "";
            page.focusSearch();
            if (Overlays.snackBarHost) Overlays.snackBarHost.present(message, CollectionTexts.undo, () => undo.run());
        }
        function onFailed(message) {
            if (Overlays.snackBarHost) Overlays.snackBarHost.present(message, "", null);
        }
    }

    Item {
        id: mainColumn
        width: sidePanel.contentWidth
        height: page.height
        readonly property real margin: page.compact ? 16 : 24

        Column {
            id: head
            x: mainColumn.margin
            y: mainColumn.margin
            width: mainColumn.width - 2 * mainColumn.margin
            spacing: 12
            PageHeader {
                width: parent.width
                title: CollectionTexts.title
                subtitle: page.controller ? page.controller.subtitle : ""
                compact: page.compact
                bottomControl: [
                    Column {
                        width: head.width
                        spacing: 8
                        SearchField {
                            id: search
                            width: parent.width
                            hint: CollectionTexts.searchHint
                            accessibleName: CollectionTexts.searchHint
                            capitalization: "none"
                            action: Qt.EnterKeySearch
                            autofocus: true
                            clearAction: search.text !== "" ? function () {
                                search.text = "";
                                page.controller.setText("");
                                page.focusSearch();
                            } : null
                            onEdited: text => page.controller.setText(text)
                            onSubmitted: page.controller.openHighlightedFromView()
                            keyHandler: function (event) {
                                if (event.key === Qt.Key_Down) {
                                    page.controller.moveHighlight(1);
                                    event.accepted = true;
                                } else if (event.key === Qt.Key_Up) {
                                    page.controller.moveHighlight(-1);
                                    event.accepted = true;
                                }
                            }
                        }
                        CollectionSessionChip {
                            visible: !!page.controller && page.controller.recordedCount > 0
                            controller: page.controller
                            onOpenSession: sessionDialog.open()
                        }
                    }
                ]
            }
        }

        Item {
            id: body
            x: mainColumn.margin
            y: head.y + head.height + 12
            width: head.width
            height: mainColumn.height - y

            AppSpinner {
                visible: !!page.controller && page.controller.loading && !page.controller.hasListing
                anchors.centerIn: parent
                size: 32
            }
            EmptyState {
                visible: !!page.controller && !page.controller.loading && !page.controller.hasListing
                anchors.fill: parent
                icon: AppIcons.error
                title: page.controller ? page.controller.errorText : ""
            }
            EmptyState {
                visible: !!page.controller && page.controller.hasListing && page.controller.awaitingCount === 0
                anchors.fill: parent
                icon: AppIcons.success
                title: CollectionTexts.allCollected
                note: CollectionTexts.allCollectedNote
            }
            EmptyState {
                visible: !!page.controller && page.controller.hasListing && page.controller.awaitingCount > 0
                         && page.controller.rowCount === 0
                anchors.fill: parent
                icon: AppIcons.search
                title: CollectionTexts.noMatch
            }
            CollectionList {
                visible: !!page.controller && page.controller.hasListing && page.controller.rowCount > 0
                anchors.fill: parent
                controller: page.controller
            }
        }
    }

    SidePanelLayout {
        id: sidePanel
        objectName: "collectionSidePanel"
        anchors.fill: parent
        panelWidth: 440
        inlineMinWidth: 880
        fullWidthBelow: 700
        panelOpen: page.opened
        panel: panel
    }

    Loader {
        id: panel
        active: page.opened
        sourceComponent: CollectionPanel {
            controller: page.controller
            onCloseRequested: page.closePanel()
            onSubmitRequested: page.submit()
        }
    }

    CollectionSessionDialog {
        id: sessionDialog
        controller: page.controller
    }
}
