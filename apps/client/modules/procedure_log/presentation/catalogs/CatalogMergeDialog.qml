import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The merge dialog: the value to keep among the other values of the same
// kind; `chosen` gives its id.
AppDialog {
    id: root

    property string itemId
    property string display
    property var options: []
    property var target: null

    signal chosen(string targetId)

    objectName: "catalogMergeDialog"
    preferredWidth: 420
    title: CatalogTexts.mergeTitle(root.display)
    onAboutToOpen: root.target = null

    Column {
        width: parent.width
        spacing: 12
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: CatalogTexts.mergeExplanation(root.display)
        }
        SearchSelect {
            width: parent.width
            options: root.options.map(o => ({ id: o.value, label: o.label }))
            selected: root.target ? [root.target] : []
            hint: CatalogTexts.filterHint
            removeLabel: CatalogTexts.clear
            onEdited: ids => {
                root.target = ids.length > 0 ? root.options.map(o => ({ id: o.value, label: o.label }))
                                                   .find(o => o.id === ids[ids.length - 1]) || null
                                             : null;
            }
        }
    }

    actions: DialogActions {
        cancelLabel: CatalogTexts.cancel
        confirmLabel: CatalogTexts.merge
        confirmAction: root.target ? function () { const id = root.target.id; root.close(); root.chosen(id); } : null
    }
}
