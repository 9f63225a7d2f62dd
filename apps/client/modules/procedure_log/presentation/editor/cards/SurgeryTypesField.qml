import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The procedure's surgery types: each chosen type on a row with its clear
// button and, for a bilateral procedure, its side; a type may be chosen
// twice only when the procedure is bilateral.
CatalogSelect {
    id: root

    required property ProcedureEditorController controller

    store: root.controller.catalogStore
    kind: EditorCatalogKind.surgeryType
    multiple: true
    maxPerId: root.controller.sidesAllowed ? 2 : 1
    selectedIdList: root.controller.surgeryTypeIds
    capitalization: "sentences"
    accessibleName: ProcedureEditorTexts.surgeryType
    errorAction: message => AppSnackBar.show(message)
    onEdited: ids => root.controller.setSurgeryTypeIds(ids)

    selectedBuilder: Component {
        SelectedValueRow {
            id: row
            property int position: -1
            property var option: null
            objectName: "surgeryTypeRow"
            label: row.option ? row.option.label : ""
            clearLabel: ProcedureEditorTexts.clear
            clearAction: () => root.controller.removeSurgeryTypeAt(row.position)
            choice: root.controller.sidesAllowed ? sideChoice : null

            SegmentedChoice {
                id: sideChoice
                visible: root.controller.sidesAllowed
                label: ProcedureEditorTexts.side
                options: ProcedureEditorTexts.limbSideOptions()
                value: row.position >= 0 && row.position < root.controller.surgerySides.length
                       && root.controller.surgerySides[row.position] >= 0
                       ? root.controller.surgerySides[row.position] : undefined
                onPicked: value => root.controller.setSurgerySide(row.position, value)
            }
        }
    }
}
