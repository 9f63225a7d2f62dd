import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The values of a column filter in its menu, 280 wide: asked once when
// the panel is made; a search field from 9 values on; one check row per
// value with its count; and "Effacer le filtre". The checks follow the
// journal while the menu stays open.
Column {
    id: root

    required property JournalController controller
    required property string filter
    readonly property string label: JournalTexts.filterLabel(root.filter)

    width: 280
    spacing: 4

    JournalFacetsModel {
        id: facets
        controller: root.controller
        filter: root.filter
        Component.onCompleted: load()
    }

    Item {
        width: parent.width
        height: 28
        CapsText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: root.label }
    }

    Item {
        visible: facets.loading && !facets.loaded
        width: parent.width
        height: 96
        AppSpinner { anchors.centerIn: parent }
    }
    AppMenuMessage {
        visible: facets.errorText !== ""
        text: facets.errorText
    }
    AppMenuMessage {
        visible: facets.loaded && facets.valueCount === 0
        text: JournalTexts.noValues
    }
    SearchField {
        visible: facets.searchable
        x: 8
        width: parent.width - 16
        hint: JournalTexts.searchValue
        onEdited: (text) => facets.search = text
    }
    AppMenuMessage {
        visible: facets.searchable && facets.items.length === 0 && facets.search !== ""
        text: JournalTexts.noValueMatches
    }

    Flickable {
        width: parent.width
        height: Math.min(320, values.implicitHeight)
        contentHeight: values.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: values
            width: parent.width
            Repeater {
                model: facets.items
                delegate: AppMenuCheckRow {
                    required property journalFacetItem modelData
                    required property int index
                    width: values.width
                    label: modelData.label
                    muted: modelData.muted
                    checked: modelData.checked
                    semanticLabel: modelData.accessibleName
                    trailing: StyledText {
                        textStyle: JournalTableStyle.numericMuted
                        text: modelData.count
                    }
                    tapAction: () => facets.toggle(index)
                }
            }
        }
    }

    AppMenuSeparator { width: parent.width }
    AppTextButton {
        x: 12
        small: true
        label: JournalTexts.clearFilter
        action: (root.controller.query.activeFilterNames.indexOf(root.filter) >= 0)
                ? () => root.controller.query.clearFilterNamed(root.filter) : null
    }
}
