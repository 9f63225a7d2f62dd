import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The four quick filters as counted chips in a row that scrolls sideways;
// no counter before the first listing. "Suivi manquant" turns to the
// warning tone from one procedure on.
Flickable {
    id: root

    required property JournalQuickFilterState quickFilters
    property bool inToolbar: true

    implicitHeight: chips.height
    contentWidth: chips.width
    contentHeight: chips.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

    Row {
        id: chips
        spacing: 8
        Repeater {
            model: JournalTexts.quickFilters
            delegate: AppChip {
                required property var modelData
                readonly property int counted: root.quickFilters.counts[modelData.filter]
                objectName: "quick-" + modelData.name
                label: modelData.label
                icon: modelData.icon
                selected: root.quickFilters.current === modelData.filter
                count: counted >= 0 ? counted : undefined
                tone: modelData.filter === JournalQuickFilterState.MissingFollowUp && counted >= 1 ? "warning" : "neutral"
                onTapped: root.quickFilters.choose(modelData.filter)
            }
        }
    }
}
