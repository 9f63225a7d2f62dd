import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One procedure in the editor: the header (title, patient, save state,
// actions menu, close), then the patient, clinical, adverse-event,
// billing, payments and follow-up cards in a scrolling column. Tab follows
// the fields' stops, the header's controls last, and the column scrolls
// to show the field the focus comes to; Escape closes.
EditorFocusScope {
    id: root

    required property ProcedureEditorController controller
    // Asks the host to close the editor (Escape, "Fermer").
    signal close()
    // The EditorAction chosen in the menu, for the host to carry out.
    signal action(int value)
    // The EditorAction values the menu may show.
    property var actions: []
    property bool focusPatient: false
    readonly property var values: root.controller.values
    readonly property string title: root.controller.isPersisted
                                    ? ProcedureEditorTexts.title(root.values[ProcedureField.surgeryDate])
                                    : ProcedureEditorTexts.newProcedure
    readonly property string patient: ProcedureEditorTexts.headerName(root.values[ProcedureField.lastName],
                                                                      root.values[ProcedureField.firstName])
    readonly property bool offersDuplicate: root.actions.indexOf(EditorAction.duplicate) >= 0
    readonly property bool offersTemplate: root.actions.indexOf(EditorAction.saveAsTemplate) >= 0
    readonly property bool offersDelete: root.controller.isPersisted && root.actions.indexOf(EditorAction.remove) >= 0
    readonly property int offered: (root.offersDuplicate ? 1 : 0) + (root.offersTemplate ? 1 : 0) + (root.offersDelete ? 1 : 0)

    function run(value) {
        root.action(value);
    }
    // A failure shown in a snack bar, while the panel is shown.
    function showEditorError(message) {
        if (root.visible) AppSnackBar.show(message);
    }

    implicitWidth: 480
    implicitHeight: 900
    scroller: scroller
    onEscapePressed: root.close()

    Rectangle {
        anchors.fill: parent
        color: AppPalette.canvas
    }

    Flickable {
        id: scroller
        objectName: "editorScroll"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: cards.height + 16 + 24
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 12

            PatientCard {
                width: parent.width
                controller: root.controller
                focusPatient: root.focusPatient
            }
            ClinicalCard {
                width: parent.width
                controller: root.controller
            }
            AdverseEventCard {
                width: parent.width
                controller: root.controller
            }
            BillingCard {
                objectName: "billingCard"
                width: parent.width
                model: root.controller.billingCard
                // Its controls come in the stops' order as they are read,
                // from the act picker to the estimate.
                EditorTabStop.stop: EditorTabStops.codification
            }
            PaymentsCard {
                objectName: "paymentsCard"
                width: parent.width
                model: root.controller.paymentsCard
                EditorTabStop.stop: EditorTabStops.payments
            }
            FollowUpCard {
                width: parent.width
                controller: root.controller
            }
        }
    }

    // Declared after the cards, so that Qt Quick's own reading order and
    // the stops agree: the header's controls come after every field.
    PanelHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.title
        closeAction: () => root.close()
        subtitle: Row {
            width: parent ? parent.width : 0
            spacing: 8
            StyledText {
                objectName: "patientName"
                visible: root.patient !== ""
                width: Math.min(implicitWidth, parent.width - indicator.implicitWidth - 8)
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                text: root.patient
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            SaveIndicator {
                id: indicator
                objectName: "saveIndicator"
                controller: root.controller
                width: Math.min(implicitWidth, parent.width)
            }
        }
        menu: AppIconButton {
            id: menuButton
            objectName: "editorMenuButton"
            visible: root.offered > 0
            icon: ProcedureEditorIcons.more
            label: ProcedureEditorTexts.moreActions
            action: () => actionsMenu.toggle()

            AppMenu {
                id: actionsMenu
                objectName: "editorMenu"
                anchorItem: menuButton
                AppMenuItem {
                    visible: root.offersDuplicate
                    label: ProcedureEditorTexts.duplicate
                    icon: ProcedureEditorIcons.duplicate
                    action: () => root.run(EditorAction.duplicate)
                }
                AppMenuItem {
                    visible: root.offersTemplate
                    label: ProcedureEditorTexts.saveAsTemplate
                    icon: ProcedureEditorIcons.saveAsTemplate
                    action: () => root.run(EditorAction.saveAsTemplate)
                }
                AppMenuSeparator {
                    visible: root.offersDelete && root.offered > 1
                }
                AppMenuItem {
                    objectName: "deleteEntry"
                    visible: root.offersDelete
                    label: ProcedureEditorTexts.deleteProcedure
                    icon: ProcedureEditorIcons.remove
                    destructive: true
                    action: () => root.run(EditorAction.remove)
                }
            }
        }
    }
}
