import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The catalogs page: the kind chips under the header, for the user's acts
// the billing profile and the nomenclature in use, then the values of the
// chosen kind with their filter, archived ones on demand, and each value's
// actions. Every change goes through the controller, which refreshes the
// shared store and reports a failure as a message.
Flickable {
    id: root

    property CatalogsController controller: null
    property PageNavigator navigator

    objectName: "catalogsView"
    contentWidth: width
    contentHeight: column.height + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    function addValue() {
        if (root.controller) root.controller.requestNewValue();
    }
    function editValue(id) {
        const item = root.controller.itemMap(id);
        if (!item.id) return;
        if (item.kind === 1) {
            SurgeryTypeDialogs.showSurgeryTypeDialog(root.controller.store, CatalogTexts.editValueTitle, id, "")
                .then(result => { if (result && root.controller) root.controller.editValue(id, result.label, result.actIds, "", -1); });
            return;
        }
        CatalogDialogs.showCatalogItemDialog(item.label, CatalogTexts.editValueTitle, item.kind === 3, item.code,
                                             item.kind === 4 ? item.color : undefined)
            .then(draft => {
                if (draft && root.controller)
                    root.controller.editValue(id, draft.label, null, draft.code || "",
                                              draft.color === undefined || draft.color === null ? -1 : draft.color);
            });
    }
    function mergeValue(id) {
        mergeDialog.itemId = id;
        mergeDialog.display = root.controller.itemMap(id).display || "";
        mergeDialog.options = root.controller.mergeOptions(id);
        mergeDialog.open();
    }

    Connections {
        target: root.controller
        function onMessage(text) { AppSnackBar.show(text); }
        function onNewValueRequested(surgeryType, title, label, showCode, color) {
            if (surgeryType) {
                SurgeryTypeDialogs.showSurgeryTypeDialog(root.controller.store, title, "", label)
                    .then(result => { if (result && root.controller) root.controller.addValue(result.label, result.actIds, "", -1); });
                return;
            }
            CatalogDialogs.showCatalogItemDialog(label, title, showCode, "", color >= 0 ? color : undefined)
                .then(draft => {
                    if (draft && root.controller)
                        root.controller.addValue(draft.label, [], draft.code || "",
                                                 draft.color === undefined || draft.color === null ? -1 : draft.color);
                });
        }
    }

    Column {
        id: column
        width: Math.min(860, root.width - 48)
        x: (root.width - width) / 2
        y: 24
        spacing: 16

        PageHeader {
            width: parent.width
            title: CatalogTexts.pageTitle
            subtitle: CatalogTexts.pageSubtitle
            bottomControl: Flow {
                width: column.width
                spacing: 6
                Repeater {
                    model: root.controller ? root.controller.chips : []
                    delegate: AppChip {
                        required property catalogKindChip modelData
                        label: modelData.label
                        count: modelData.count
                        selected: modelData.selected
                        onTapped: { filterField.text = ""; root.controller.selectKindAt(modelData.kind); }
                    }
                }
            }
        }

        BillingProfileSummaryCard {
            visible: root.controller !== null && root.controller.kind === 3
            width: parent.width
            store: root.controller ? root.controller.profiles : null
            onEdit: function () { if (root.navigator) root.navigator.go("/procedures/compliance"); }
        }
        AppCard {
            objectName: "referenceCard"
            visible: root.controller !== null && root.controller.kind === 3
            width: parent.width
            title: CatalogTexts.referenceTitle
            subtitle: CatalogTexts.referenceSubtitle
            Column {
                visible: root.controller !== null && root.controller.referenceLoaded
                spacing: 6
                StyledText {
                    objectName: "referenceHeading"
                    textStyle: AppTypography.bodyStrong
                    text: root.controller ? root.controller.referenceHeading : ""
                }
                StyledText {
                    objectName: "referenceCaption"
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.caption
                    text: root.controller ? root.controller.referenceCaption : ""
                }
                AppButton {
                    objectName: "referenceReset"
                    visible: root.controller !== null && root.controller.referenceImported
                    variant: "secondary"
                    label: CatalogTexts.referenceReset
                    action: function () { root.controller.reset(); }
                }
            }
        }

        AppCard {
            objectName: "valuesCard"
            width: parent.width
            title: root.controller ? root.controller.kindLabel : ""
            trailing: AppButton {
                label: CatalogTexts.addValue
                icon: AppIcons.add
                compact: true
                action: function () { root.addValue(); }
            }
            Column {
                spacing: 8
                SearchField {
                    id: filterField
                    objectName: "catalogFilter"
                    width: parent.width
                    hint: CatalogTexts.filterHint
                    onEdited: text => root.controller.setFilter(text)
                }
                AppCheckbox {
                    visible: root.controller !== null && root.controller.hasArchived
                    label: CatalogTexts.showArchived
                    value: root.controller !== null && root.controller.showArchived
                    onToggled: value => root.controller.setShowArchived(value)
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: root.controller ? root.controller.rows : []
                        delegate: Column {
                            required property catalogValueRow modelData
                            required property int index
                            width: parent.width
                            AppDivider { visible: index > 0; width: parent.width }
                            CatalogItemRow {
                                width: parent.width
                                row: modelData
                                onAction: (id, action) => {
                                    if (action === "edit") root.editValue(id);
                                    else if (action === "merge") root.mergeValue(id);
                                    else root.controller.runAction(id, action);
                                }
                            }
                        }
                    }
                }
                StyledText {
                    objectName: "catalogEmpty"
                    visible: root.controller !== null && root.controller.rows.length === 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.caption
                    text: root.controller ? root.controller.emptyText : ""
                }
                StyledText {
                    visible: root.controller !== null && root.controller.showArchived
                    width: parent.width
                    wrapMode: Text.Wrap
                    textStyle: AppTypography.caption
                    text: CatalogTexts.archivedNote
                }
            }
        }
    }

    CatalogMergeDialog {
        id: mergeDialog
        onChosen: targetId => root.controller.mergeInto(mergeDialog.itemId, targetId)
    }
}
