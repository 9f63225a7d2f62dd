import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The tags of a row: as many tags as fit in the cell, 4 apart, each in
// its colour's hue (grey without one).
Row {
    id: root

    required property var tags

    spacing: 4
    clip: true

    Repeater {
        model: root.tags
        delegate: AppTag {
            required property journalTagChip modelData
            required property int index
            label: modelData.label
            // The palette's hues follow the tag colours' order.
            tagColor: AppPalette.tagHues[modelData.hue] ?? AppPalette.textSecondary
            visible: x + width <= root.width || index === 0
        }
    }
}
