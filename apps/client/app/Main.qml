import QtQuick
import DesignSystem
import OrvaneApp

// The interface's root in the runner's window: the start, then the running
// application, or the start-up error screen for good.
Rectangle {
    id: root

    // Whether the start has ended, and how, for the runner's checks.
    readonly property bool started: startup.stage === Startup.Running
    readonly property bool startFailed: startup.stage === Startup.Failed

    color: AppPalette.canvas

    Startup {
        id: startup
    }

    // The window's close waits for the open editors' saves.
    CloseGuard {
        window: root.Window.window
        navigator: startup.navigator
    }

    Component {
        id: errorScreen

        StartupErrorApp {}
    }

    Component {
        id: application

        AppRoot {
            navigator: startup.navigator
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: startup.stage === Startup.Failed ? errorScreen
                       : startup.stage === Startup.Running ? application : null
    }

    Component.onCompleted: startup.start()
}
