import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The erase tab: the parts of the logbook to erase, each with what it
// holds, the confirmation with what the core would really remove, the PIN
// checked inside its dialog, then the report.
Column {
    id: root

    property EraseController controller
    property bool compact: false

    signal erased()

    spacing: 16

    // The PIN dialog's check: the controller's answer, as the dialog waits
    // for it (a refusal text keeps it open).
    function checkPin(pin) {
        return new Promise(resolve => {
            const c = root.controller;
            const rejected = () => { done(c.pinError); };
            const closed = () => { done(null); };
            function done(answer) {
                c.pinRejected.disconnect(rejected);
                c.pinDialogDone.disconnect(closed);
                resolve(answer);
            }
            c.pinRejected.connect(rejected);
            c.pinDialogDone.connect(closed);
            c.submitPin(pin);
        });
    }

    Connections {
        target: root.controller
        function onMessage(text) { AppSnackBar.show(text, "", null); }
        function onConfirmationRequested(lines) { if (root.visible) confirmDialog.show(lines); }
        function onPinRequested() {
            AppDialogs.showPinDialog({ title: DataPageTexts.pinTitle, body: DataPageTexts.pinBody,
                                       cancel: DataPageTexts.cancel, pinLabel: DataPageTexts.pinField,
                                       deleteLabel: DataPageTexts.pinDelete },
                                     root.controller.pinLength, { submit: root.checkPin })
                .then(pin => { if (pin === null) root.controller.cancelPin(); }, () => {});
        }
        function onErased(lines) {
            root.erased();
            if (root.visible) reportDialog.show(DataPageTexts.erasedTitle, lines);
        }
    }

    StyledText {
        width: root.width
        textStyle: AppTypography.heading
        text: DataPageTexts.eraseTitle
        Accessible.role: Accessible.Heading
    }
    StyledText {
        width: root.width
        textStyle: AppTypography.caption
        color: AppPalette.textSecondary
        wrapMode: Text.Wrap
        text: DataPageTexts.eraseCaption
    }

    AppCard {
        width: root.width
        tone: "danger"
        title: DataPageTexts.eraseCard
        Column {
            width: parent.width
            spacing: 10

            InlineNotice {
                width: parent.width
                visible: root.controller !== null && root.controller.loadError !== ""
                tone: "danger"
                text: root.controller ? root.controller.loadError : ""
            }
            AppSpinner {
                visible: root.controller !== null && root.controller.loadError === "" && !root.controller.loaded
            }
            Column {
                width: parent.width
                spacing: 8
                visible: root.controller !== null && root.controller.loadError === "" && root.controller.loaded

                EraseGroupLabel { width: parent.width; text: DataPageTexts.groupJournal }
                AppCheckboxTile {
                    objectName: "eraseProcedures"
                    width: parent.width
                    title: DataPageTexts.tileProcedures
                    hint: root.controller ? root.controller.proceduresHint : ""
                    value: root.controller !== null && root.controller.procedures
                    interactive: root.controller !== null && root.controller.proceduresEnabled
                    onToggled: value => root.controller.chooseProcedures(value)
                }
                AppCheckboxTile {
                    width: parent.width
                    title: DataPageTexts.tileTemplates
                    hint: root.controller ? root.controller.templatesHint : ""
                    value: root.controller !== null && root.controller.templates
                    interactive: root.controller !== null && root.controller.templatesEnabled
                    onToggled: value => root.controller.chooseTemplates(value)
                }

                EraseGroupLabel { width: parent.width; text: DataPageTexts.groupCatalogs; hint: DataPageTexts.groupCatalogsHint }
                Repeater {
                    model: root.controller ? root.controller.catalogs : []
                    AppCheckboxTile {
                        required property eraseCatalogChoice modelData
                        width: parent.width
                        title: modelData.title
                        hint: modelData.hint
                        value: modelData.chosen
                        interactive: modelData.enabled
                        onToggled: value => root.controller.chooseCatalog(modelData.kind, value)
                    }
                }

                EraseGroupLabel { width: parent.width; text: DataPageTexts.groupBilling }
                AppCheckboxTile {
                    width: parent.width
                    title: DataPageTexts.tileProfile
                    hint: root.controller ? root.controller.profileHint : ""
                    value: root.controller !== null && root.controller.billingProfile
                    interactive: root.controller !== null && root.controller.profileEnabled
                    onToggled: value => root.controller.chooseBillingProfile(value)
                }
            }

            InlineNotice {
                width: parent.width
                tone: "warning"
                text: DataPageTexts.eraseIrreversibleWarning
            }
            Item {
                width: parent.width
                height: eraseButton.height
                AppButton {
                    id: eraseButton
                    objectName: "eraseButton"
                    anchors.right: parent.right
                    width: root.compact ? parent.width : implicitWidth
                    expand: root.compact
                    variant: "danger"
                    label: DataPageTexts.eraseAction
                    busy: root.controller !== null && root.controller.busy
                    action: root.controller && root.controller.hasSelection
                            ? function () { root.controller.startErase(); } : null
                }
            }
        }
    }

    EraseConfirmDialog {
        id: confirmDialog
        onAnswered: confirmed => root.controller.confirm(confirmed)
    }
    DataReportDialog {
        id: reportDialog
    }
}
