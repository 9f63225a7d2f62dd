import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The compact journal's "Filtrer et trier" sheet from the bottom (at most
// 85 % of the screen): the sort field and direction, one section per
// filter (open at first when the filter is active), and a bottom bar to
// clear the filters or show the results.
AppPopup {
    id: root

    required property JournalController controller
    readonly property JournalQuery query: root.controller.query

    modal: true
    panel: sheetBox

    Rectangle {
        id: sheetBox
        parent: root
        width: root.parent ? root.parent.width : 400
        height: Math.min(body.implicitHeight + bar.height + 24,
                         (root.parent ? root.parent.height : 800) * 0.85)
        y: (root.parent ? root.parent.height : 800) - height
        color: AppPalette.surface
        radius: 8

        Flickable {
            anchors.top: parent.top
            anchors.bottom: bar.top
            width: parent.width
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: body
                x: 16
                width: parent.width - 32
                topPadding: 16
                spacing: 12
                StyledText { textStyle: AppTypography.heading; text: JournalTexts.filterAndSort }
                CapsText { text: JournalTexts.sortBy }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: JournalTexts.sortFields
                        delegate: AppChip {
                            required property var modelData
                            label: modelData.label
                            selected: root.query.sortField === modelData.field
                            onTapped: root.query.setSortField(modelData.field, root.query.sortAscending)
                        }
                    }
                }
                SegmentedChoice {
                    label: JournalTexts.sortBy
                    options: [{ value: true, label: JournalTexts.ascending },
                              { value: false, label: JournalTexts.descending }]
                    value: root.query.sortAscending
                    onPicked: (value) => root.query.setSortField(root.query.sortField, value)
                }
                Repeater {
                    model: root.opened ? JournalTexts.filters : []
                    delegate: JournalSheetSection {
                        required property var modelData
                        width: body.width
                        controller: root.controller
                        filter: modelData.name
                        label: modelData.label
                    }
                }
            }
        }
        Row {
            id: bar
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            x: 16
            width: parent.width - 32
            spacing: 12
            AppButton {
                id: clearButton
                variant: "ghost"
                label: JournalTexts.clearFilters
                action: root.query.hasFilters ? () => root.query.clearAllFilters() : null
            }
            AppButton {
                width: bar.width - clearButton.width - 12
                expand: true
                label: JournalTexts.showResults(root.controller.listing.rowCount)
                action: () => root.close()
            }
        }
    }
}
