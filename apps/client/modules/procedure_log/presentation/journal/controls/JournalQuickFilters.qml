import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The four quick filters as counted chips in a row that scrolls sideways;
// no counter before the first listing. "Suivi manquant" turns to the
// warning tone from one procedure on.
Flickable {
    id: root

    required property var controller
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
                readonly property int counted: root.controller.counts[modelData.name]
                objectName: "quick-" + modelData.name
                label: modelData.label
                icon: modelData.icon
                selected: root.controller.quickFilter === modelData.name
                count: counted >= 0 ? counted : undefined
                tone: modelData.name === "missingFollowUp" && counted >= 1 ? "warning" : "neutral"
                onTapped: root.controller.setQuickFilter(modelData.name)
            }
        }
    }
}
