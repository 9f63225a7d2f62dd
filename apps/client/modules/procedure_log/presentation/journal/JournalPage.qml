import QtQuick
import DesignSystem
import OrvaneProcedureLog
import OrvaneRouting

// The journal route's page: the view over the two controllers the route
// scoped to this visit.
Rectangle {
    id: root

    property PageNavigator navigator
    readonly property JournalController controller: root.navigator
                                                   ? root.navigator.outletObject("journal") : null
    readonly property JournalColumnsController columnsController: root.navigator
                                                                 ? root.navigator.outletObject("journalColumns") : null

    color: AppPalette.canvas

    Loader {
        anchors.fill: parent
        active: root.controller !== null && root.columnsController !== null
        sourceComponent: JournalView {
            controller: root.controller
            columnsController: root.columnsController
        }
    }
}
