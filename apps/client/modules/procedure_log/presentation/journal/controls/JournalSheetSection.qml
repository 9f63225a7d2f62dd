import QtQuick
import DesignSystem
import OrvaneProcedureLog

// One filter in the sheet: a 48-high header (label, summary, chevron)
// that opens or closes it, then the period chips or the column's value
// chips. The value chips ask the core again when a new listing arrives.
Column {
    id: root

    required property JournalController controller
    readonly property JournalQuery query: root.controller.query
    required property string filter
    required property string label
    readonly property int activeIndex: root.query.activeFilterNames.indexOf(root.filter)
    readonly property string summary: root.activeIndex >= 0
                                      ? root.query.activeFilterValues[root.activeIndex] : ""
    property bool open: root.query.isFilteredNamed(root.filter)

    PressableArea {
        width: parent.width
        height: 48
        accessibleName: JournalTexts.sectionName(root.label, root.summary)
        onActivated: root.open = !root.open
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 8
            StyledText { textStyle: AppTypography.bodyStrong; text: root.label }
            StyledText {
                visible: root.summary !== ""
                width: parent.width - 160
                textStyle: AppTypography.dense
                color: AppPalette.primary
                text: root.summary
                elide: Text.ElideRight
            }
        }
        Icon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: JournalIcons.chevron
            rotation: root.open ? 180 : 0
            Behavior on rotation { NumberAnimation { duration: AppMotion.reduced ? 0 : 120 } }
        }
    }

    Flow {
        visible: root.open && root.filter === "date"
        width: parent.width
        spacing: 8
        bottomPadding: 12
        Repeater {
            model: JournalTexts.presets
            delegate: AppChip {
                required property var modelData
                label: modelData.label
                selected: root.query.period === modelData.period
                onTapped: root.query.choosePeriod(selected ? JournalQuery.NoPeriod : modelData.period)
            }
        }
    }

    Loader {
        active: root.open && root.filter !== "date"
        width: parent.width
        sourceComponent: Column {
            width: root.width
            bottomPadding: 12
            JournalFacetsModel {
                id: facets
                controller: root.controller
                filter: root.filter
                Component.onCompleted: load()
            }
            Connections {
                target: root.controller.listing
                function onListingChanged() {
                    if (root.controller.listing.listingSerial !== facets.listingSerial) facets.load();
                }
            }
            StyledText {
                visible: facets.errorText !== ""
                text: facets.errorText
            }
            Item {
                visible: !facets.loaded && facets.errorText === ""
                width: parent.width
                height: 36
                AppSpinner { anchors.centerIn: parent; size: 16 }
            }
            StyledText {
                visible: facets.loaded && facets.valueCount === 0
                textStyle: AppTypography.dense
                color: AppPalette.textSecondary
                text: JournalTexts.noValues
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: facets.items
                    delegate: AppChip {
                        required property journalFacetItem modelData
                        required property int index
                        label: modelData.label
                        count: modelData.count
                        selected: modelData.checked
                        onTapped: facets.toggle(index)
                    }
                }
            }
        }
    }

    Rectangle { width: parent.width; height: 1; color: AppPalette.border }
}
