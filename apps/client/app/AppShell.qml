import QtQuick
import DesignSystem
import OrvaneApp

// The frame around every unlocked page: the sidebar from 900 wide (in the
// zoomed units), else the content over the bottom bar with its "Plus"
// sheet. The page itself is the outlet's. The shell's snack-bar host is
// the messenger of the pages without one of their own, and outlives them.
Item {
    id: root

    required property AppNavigator navigator
    readonly property bool wide: root.width >= 900

    Loader {
        anchors.fill: parent
        sourceComponent: root.wide ? wideLayout : compactLayout
    }

    SnackBarHost {
        objectName: "shellSnackBarHost"
        anchors.fill: parent
    }

    Component {
        id: outlet

        ShellOutlet {
            navigator: root.navigator
        }
    }

    Component {
        id: wideLayout

        Row {
            ShellSidebar {
                id: sidebar
                height: parent.height
                navigator: root.navigator
            }

            Loader {
                width: root.width - sidebar.width
                height: parent.height
                sourceComponent: outlet
            }
        }
    }

    Component {
        id: compactLayout

        CompactShell {
            navigator: root.navigator
            content: outlet
        }
    }
}
