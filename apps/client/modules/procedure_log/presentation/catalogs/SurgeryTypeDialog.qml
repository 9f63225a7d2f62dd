import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The surgery-type dialog: the label and the CCAM acts added to a
// procedure when the type is chosen, picked with the acts picker and
// listed under it. It checks nothing; `finished` gives { label, actIds }
// (the label trimmed) or null when cancelled or dismissed.
AppDialog {
    id: root

    property CatalogStore store: null
    property string itemId
    property string label
    property bool done: false

    signal finished(var result)

    function finish(result) {
        if (root.done) return;
        root.done = true;
        root.close();
        root.finished(result);
    }
    function save() { root.finish({ label: labelField.text.trim(), actIds: draft.actIds }); }

    objectName: "surgeryTypeDialog"
    preferredWidth: 528
    onDismissed: root.finish(null)
    onAboutToOpen: {
        draft.start(root.store, picker, root.itemId);
        if (labelField.text.trim() === "") labelField.input.forceActiveFocus();
    }

    SurgeryTypeDraft { id: draft }
    ActsPickerModel {
        id: picker
        store: root.store
        date: draft.openedOn
        selectedIds: draft.actIds
        onActAdded: id => draft.addAct(id)
        onRemoveLastRequested: draft.removeLast()
        onFailed: message => draft.setError(message)
    }

    Column {
        width: parent.width
        spacing: 16

        LabeledField {
            width: parent.width
            label: CatalogTexts.labelLabel
            AppTextField {
                id: labelField
                objectName: "surgeryTypeLabel"
                width: parent.width
                text: root.label
                accessibleName: CatalogTexts.labelLabel
                onAccepted: root.save()
            }
        }
        LabeledField {
            width: parent.width
            label: CatalogTexts.ccamActs
            ActsPicker {
                width: parent.width
                model: picker
                accessibleName: CatalogTexts.ccamActs
            }
        }
        InsetPanel {
            visible: draft.actIds.length > 0
            width: parent.width
            divided: true
            Repeater {
                model: draft.rows
                delegate: Item {
                    required property linkedActRow modelData
                    required property int index
                    width: parent ? parent.width : 0
                    height: 32
                    CodeText {
                        width: 80
                        anchors.verticalCenter: parent.verticalCenter
                        code: modelData.code
                    }
                    StyledText {
                        x: 92
                        width: parent.width - x - 40
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: AppTypography.dense
                        elide: Text.ElideRight
                        text: modelData.label
                    }
                    AppIconButton {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        size: 28
                        icon: AppIcons.close
                        label: CatalogTexts.removeAct
                        action: function () { draft.removeAt(index); }
                    }
                }
            }
        }
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: CatalogTexts.linkedActsNote
        }
        InlineNotice {
            visible: draft.errorText !== ""
            width: parent.width
            tone: "danger"
            text: draft.errorText
        }
    }

    actions: DialogActions {
        cancelLabel: CatalogTexts.cancel
        cancelAction: function () { root.finish(null); }
        confirmLabel: CatalogTexts.save
        confirmAction: function () { root.save(); }
    }
}
