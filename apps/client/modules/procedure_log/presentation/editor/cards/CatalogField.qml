import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One catalog-id field of the procedure bound to a CatalogSelect: the id
// list as it is (multiple) or the one id (single); a change writes back
// the list, or its first id, or nothing.
CatalogSelect {
    id: root

    required property ProcedureEditorController controller
    required property int field
    readonly property var current: root.controller.values[root.field]

    store: root.controller.catalogStore
    multiple: root.multiple
    maxPerId: 1
    selectedIdList: root.multiple ? (root.current ? root.current : [])
                                  : (root.current ? [root.current] : [])
    errorAction: message => AppSnackBar.show(message)
    onEdited: ids => root.controller.update(root.field,
                                             root.multiple ? ids : (ids.length > 0 ? ids[0] : null))
}
