import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The payments recorded during this visit and their total; a tap lists them.
AppChip {
    id: root

    property CollectionController controller

    signal openSession

    icon: AppIcons.check
    tone: "success"
    label: root.controller ? root.controller.sessionChipText : ""
    onTapped: root.openSession()
}
