import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The route "/procedures/todo": the to-do list of this visit.
Rectangle {
    id: root

    property PageNavigator navigator
    readonly property TodoViewModel model: root.navigator ? root.navigator.outletObject("todo") : null

    objectName: "todoPage"
    color: AppPalette.canvas

    TodoView {
        anchors.fill: parent
        model: root.model
    }
}
