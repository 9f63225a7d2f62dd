import QtQuick
import DesignSystem
import OrvaneProcedureLog

// A search select over one catalog kind of the shared catalog store: the
// kind's active values as options (tags with their colour), the first five
// in use as chips, and "Ajouter « … »" for a typed value no option has,
// which creates it through the store and selects it.
SearchSelect {
    id: root

    property CatalogStore store
    property int kind
    property var selectedIdList: []
    // Called with the French message when a value cannot be created.
    property var errorAction: null
    // "none", "characters", "words" or "sentences", as the text fields take it.
    property string capitalization: "sentences"

    function withColour(list) {
        if (root.kind !== EditorCatalogKind.tag) return list;
        return list.map(o => ({ id: o.id, label: o.label, color: TagColorPalette.tagColor(o.colorIndex) }));
    }

    selected: root.withColour(model.selected)
    options: root.withColour(model.options)
    suggestions: root.withColour(model.suggestions)
    limit: 8
    hint: ProcedureEditorTexts.searchOrAdd
    removeLabel: ProcedureEditorTexts.clear
    createLabel: typed => ProcedureEditorTexts.pickerAdd(typed)
    createAction: typed => new Promise((resolve, reject) => model.ensure(typed, resolve, reject))

    CatalogSelectModel {
        id: model
        store: root.store
        kind: root.kind
        selectedIds: root.selectedIdList
        onFailed: message => {
            if (root.errorAction) root.errorAction(message);
        }
    }
}
