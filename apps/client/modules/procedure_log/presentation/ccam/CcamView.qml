import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The CCAM explorer's body: the page header with the prices' date and, when
// the panel is not docked, the simulation button; the act list and the act
// sheet side by side, or the list alone with the sheet over it below 760
// of content; the simulation panel in the kit's side-panel layout, docked
// whenever it fits beside the page, else laid over it while open. Keys:
// Ctrl+F the search, Ctrl+Enter the selected act in or out of the
// simulation, Escape the overlay away; in the search field Down and Up
// move the selection and Enter opens it.
FocusScope {
    id: root

    property CcamPageModel model: null
    property SimulationController simulation: null
    property SimulationPanelModel panel: null
    property string act: ""

    property bool simulationOpen: false
    property bool sheetOpen: false
    readonly property bool wide: sidePanel.fitsBeside
    readonly property bool narrow: sidePanel.contentWidth < 760

    objectName: "ccamView"
    focus: true

    function openAct(code, follow) {
        root.model.openAct(code, follow === true);
        root.sheetOpen = true;
    }
    function openChapter(id) {
        actList.searchField.text = "";
        root.model.openChapter(id);
        root.sheetOpen = false;
    }
    function toggleAct(code) { root.model.toggleAct(code, root.wide); }
    function toggleSelected() { root.model.toggleSelected(root.wide); }
    function moveSelection(delta) {
        const position = root.model.moveSelection(delta);
        if (position >= 0) Qt.callLater(() => actList.positionAt(position));
    }
    function closeOverlay() {
        if (root.simulationOpen && !root.wide) root.simulationOpen = false;
        else if (root.sheetOpen && root.narrow) root.sheetOpen = false;
    }
    function openSimulation() { root.simulationOpen = true; }
    function openActFromSimulation(code) {
        root.openAct(code, false);
        if (!root.wide) root.simulationOpen = false;
    }

    Connections {
        target: root.model
        function onMessage(text, actionLabel, actionId) {
            AppSnackBar.show(text, actionLabel, actionId > 0 ? function () { root.model.runMessageAction(actionId); } : null);
        }
        function onSimulationRequested() { root.openSimulation(); }
    }
    onActChanged: if (root.act !== "" && root.model) root.openAct(root.act, false)
    Component.onCompleted: if (root.act !== "" && root.model) Qt.callLater(() => root.openAct(root.act, false))

    Shortcut { sequences: ["Ctrl+F", "Meta+F"]; onActivated: actList.searchField.input.forceActiveFocus() }
    Shortcut { sequences: ["Ctrl+Return", "Ctrl+Enter", "Meta+Return", "Meta+Enter"]; onActivated: root.toggleSelected() }
    Shortcut { sequences: ["Escape"]; onActivated: root.closeOverlay() }

    // The search field's keys.
    Item {
        id: searchKeys
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Down) { root.moveSelection(1); event.accepted = true; }
            else if (event.key === Qt.Key_Up) { root.moveSelection(-1); event.accepted = true; }
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                if (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)) { root.toggleSelected(); event.accepted = true; }
                else if (root.model.selected !== "") { root.sheetOpen = true; event.accepted = true; }
            }
        }
    }

    // The simulation docked beside the page, or over it while open.
    SidePanelLayout {
        id: sidePanel
        objectName: "ccamSidePanel"
        anchors.fill: parent
        panelWidth: 440
        inlineMinWidth: 1280
        fullWidthBelow: 760
        panelOpen: sidePanel.fitsBeside || root.simulationOpen
        panel: SimulationSlot {
            simulation: root.simulation
            panel: root.panel
            openAct: function (code) { root.openActFromSimulation(code); }
            closeAction: root.wide ? null : function () { root.simulationOpen = false; }
        }

        Rectangle {
            id: main
            color: AppPalette.canvas

            Column {
                id: header
                x: 24
                width: parent.width - 48
                topPadding: 20
                spacing: 10
                PageHeader {
                    width: parent.width
                    title: CcamTexts.title
                    subtitle: root.model ? root.model.subtitle : ""
                    compact: root.narrow
                    actions: Row {
                        spacing: 12
                        CcamDateRow {
                            visible: !root.narrow
                            model: root.model
                        }
                        AppButton {
                            objectName: "simulationButton"
                            visible: !root.wide
                            variant: "secondary"
                            label: root.model ? root.model.simulationLabel : SimulationTexts.title
                            action: function () { root.openSimulation(); }
                        }
                    }
                }
                CcamDateRow {
                    visible: root.narrow
                    model: root.model
                }
                Item { width: 1; height: 4 }
            }

            Rectangle {
                id: content
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                color: AppPalette.surface

                ActList {
                    id: actList
                    width: root.narrow ? parent.width : 380
                    height: parent.height
                    model: root.model
                    keyHandler: searchKeys
                    openAct: function (code) { root.openAct(code, false); }
                    toggleAct: function (code) { root.toggleAct(code); }
                }
                AppDivider {
                    visible: !root.narrow
                    x: 380
                    width: ZoomScale.hairline
                    height: parent.height
                    vertical: true
                }
                ActSheet {
                    visible: !root.narrow || (root.sheetOpen && root.model && root.model.selected !== "")
                    x: root.narrow ? 0 : 381
                    width: root.narrow ? parent.width : parent.width - 381
                    height: parent.height
                    model: root.model
                    openRelated: function (code) { root.openAct(code, true); }
                    openChapter: function (id) { root.openChapter(id); }
                    toggleAct: function (code) { root.toggleAct(code); }
                    closeAction: root.narrow ? function () { root.sheetOpen = false; } : null
                    defineProfile: root.model && root.model.profiles
                                   ? function () { BillingDialogs.editBillingProfile(root.model.profiles, root); } : null
                }
            }
        }
    }
}
