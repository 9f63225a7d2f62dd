import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The CCAM page's simulation: the header ("Simulation", the number of acts,
// "Autres actions", "Fermer" when the host gives a close action), then one
// scrolling list: the context, the act field, and either the empty state or
// the results (error, verdict, act lines in billing order, summary and the
// two ways out). `model` is the SimulationPanelModel; `openAct` shows an
// act's sheet; the host opens the journal on the model's procedureReady.
Rectangle {
    id: root

    property SimulationPanelModel model: null
    property var openAct: null
    property var closeAction: null
    readonly property bool hasActs: root.model !== null && root.model.hasActs
    property alias flickable: flick

    objectName: "simulationPanel"
    color: AppPalette.surface

    function createProcedure() { if (root.model) root.model.createProcedure(); }
    function createSurgeryType() {
        if (!root.model) return;
        const model = root.model;
        SimulationDialogs.showSurgeryTypeNameDialog(model.codesInBillingOrder).then(name => {
            if (name && root.model === model) model.createSurgeryType(name);
        }, () => {});
    }
    function clearAll() { if (root.model) root.model.clearAll(); }

    Connections {
        target: root.model
        function onMessage(text, actionLabel, actionId) {
            const model = root.model;
            AppSnackBar.show(text, actionLabel, actionId > 0 ? function () { model.runMessageAction(actionId); } : null);
        }
    }

    PanelHeader {
        id: header
        width: parent.width
        title: SimulationTexts.title
        count: root.hasActs ? root.model.count : undefined
        closeAction: root.closeAction
        menu: AppIconButton {
            id: menuButton
            objectName: "simulationMenuButton"
            icon: AppIcons.more
            label: SimulationTexts.moreActions
            action: root.hasActs ? function () { actionsMenu.toggle(); } : null

            AppMenu {
                id: actionsMenu
                objectName: "simulationMenu"
                anchorItem: menuButton
                AppMenuItem {
                    objectName: "menuCreateProcedure"
                    label: SimulationTexts.createProcedure
                    icon: AppIcons.journal
                    action: root.hasActs ? function () { root.createProcedure(); } : null
                }
                AppMenuItem {
                    objectName: "menuCreateSurgeryType"
                    label: SimulationTexts.createSurgeryType
                    icon: AppIcons.add
                    action: root.hasActs ? function () { root.createSurgeryType(); } : null
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "menuClearAll"
                    label: SimulationTexts.clearAll
                    icon: AppIcons.remove
                    destructive: true
                    action: root.hasActs ? function () { root.clearAll(); } : null
                }
            }
        }
    }

    Flickable {
        id: flick
        objectName: "simulationList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: 20
            y: 16
            width: flick.width - 40
            spacing: 16

            SimulationContext {
                width: parent.width
                model: root.model
                host: root
            }
            AppDivider { width: parent.width }
            SimulationActField {
                width: parent.width
                model: root.model
            }

            EmptyState {
                objectName: "simulationEmpty"
                visible: !root.hasActs
                width: parent.width
                height: implicitHeight
                icon: AppIcons.payments
                title: SimulationTexts.emptyTitle
                note: SimulationTexts.emptyNote
            }

            Column {
                objectName: "simulationResults"
                visible: root.hasActs
                width: parent.width
                spacing: 12

                InlineNotice {
                    objectName: "simulationError"
                    visible: root.model !== null && root.model.errorText !== ""
                    width: parent.width
                    tone: "danger"
                    live: true
                    text: root.model ? root.model.errorText : ""
                }
                CodingVerdictBanner {
                    visible: root.model !== null && root.model.verdict.tone !== undefined
                    width: parent.width
                    verdict: root.model ? root.model.verdict : ({})
                }
                InsetPanel {
                    objectName: "simulationLines"
                    width: parent.width
                    padding: 0
                    divided: true
                    Repeater {
                        model: root.model ? root.model.lines : []
                        SimulationActLine {
                            required property var modelData
                            line: modelData
                            model: root.model
                            openAct: root.openAct
                        }
                    }
                }
                SimulationSummary {
                    visible: root.model !== null && root.model.hasSummary
                    width: parent.width
                    model: root.model
                }
                // The two ways out side by side: full size when both labels
                // fit, else compact; the row is shared in proportion to the
                // labels, and a button cut short tells its label on hover.
                Row {
                    id: ways
                    readonly property real room: Math.floor(width) - spacing
                    readonly property bool full: fullProcedure.implicitWidth + fullSurgeryType.implicitWidth <= ways.room
                    readonly property real natural: createProcedure.implicitWidth + createSurgeryType.implicitWidth
                    readonly property bool cut: ways.natural > ways.room
                    width: parent.width
                    spacing: 8
                    AppButton {
                        id: fullProcedure
                        visible: false
                        label: SimulationTexts.createProcedure
                    }
                    AppButton {
                        id: fullSurgeryType
                        visible: false
                        label: SimulationTexts.createSurgeryType
                    }
                    AppButton {
                        id: createProcedure
                        objectName: "createProcedure"
                        width: Math.round(ways.room * createProcedure.implicitWidth / ways.natural)
                        compact: !ways.full
                        variant: "primary"
                        label: SimulationTexts.createProcedure
                        tooltip: ways.cut ? label : ""
                        action: function () { root.createProcedure(); }
                    }
                    AppButton {
                        id: createSurgeryType
                        objectName: "createSurgeryType"
                        width: ways.room - createProcedure.width
                        compact: !ways.full
                        variant: "secondary"
                        label: SimulationTexts.createSurgeryType
                        tooltip: ways.cut ? label : ""
                        action: function () { root.createSurgeryType(); }
                    }
                }
            }
        }
    }
}
