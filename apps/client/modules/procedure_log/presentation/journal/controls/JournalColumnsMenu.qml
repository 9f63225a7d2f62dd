import QtQml.Models
import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The "Colonnes" button and its panel (300 wide): the shown columns in
// order, reordered by dragging a row's grip (one reorder on the drop),
// each hidden by a tap unless it is the last; the hidden ones, shown by a
// tap; a stored width with its automatic-width button; and "Rétablir par
// défaut" while the layout is not the standard one.
Item {
    id: root

    required property JournalColumnsController columnsController

    width: button.width
    height: button.height

    AppIconButton {
        id: button
        icon: JournalIcons.columns
        label: JournalTexts.columns
        action: () => menu.toggle()
    }

    AppMenu {
        id: menu
        anchorItem: button

        Column {
            id: panel
            width: 300
            spacing: 2

            Item {
                width: parent.width; height: 28
                CapsText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: JournalTexts.columns }
            }
            Flickable {
                width: parent.width
                height: Math.min(lists.implicitHeight, Math.min(560, (Overlays.host ? Overlays.host.height : 800) * 0.7))
                contentHeight: lists.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: lists
                    width: parent.width
                    Item {
                        width: parent.width; height: 24
                        CapsText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: JournalTexts.shown }
                    }
                    ListView {
                        id: shownList
                        width: parent.width
                        height: count * AppDensity.compactControlHeight
                        interactive: false
                        model: DelegateModel {
                            id: shownModel
                            model: root.columnsController.shownColumns
                            delegate: JournalColumnRow {
                                columnsController: root.columnsController
                                list: shownList
                                visualModel: shownModel
                            }
                        }
                    }
                    Item {
                        visible: root.columnsController.hiddenColumns.length > 0
                        width: parent.width; height: visible ? 24 : 0
                        CapsText { x: 12; anchors.verticalCenter: parent.verticalCenter; text: JournalTexts.hidden }
                    }
                    Repeater {
                        model: root.columnsController.hiddenColumns
                        delegate: AppMenuCheckRow {
                            id: hiddenRow
                            required property string modelData
                            width: lists.width
                            label: root.columnsController.titleOf(hiddenRow.modelData)
                            checked: false
                            leading: Item { width: 24; height: 1 }
                            tapAction: () => root.columnsController.toggleColumn(hiddenRow.modelData)
                        }
                    }
                }
            }
            AppMenuSeparator { width: parent.width }
            AppTextButton {
                x: 12
                small: true
                label: JournalTexts.resetColumns
                action: root.columnsController.isStandard ? null : () => root.columnsController.resetColumns()
            }
        }
    }
}
