import QtQuick
import DesignSystem
import OrvaneApp

// The running application's root: the routed pages inside the display
// zoom, on the theme's canvas.
Rectangle {
    id: root

    required property AppNavigator navigator

    color: AppPalette.canvas

    DisplayZoom {
        anchors.fill: parent
        factor: 1.0

        Loader {
            anchors.fill: parent
            sourceComponent: root.navigator.page === "shell" ? shellPage
                           : root.navigator.page === "vault" ? vaultPage : emptyPage
        }
    }

    Component {
        id: shellPage

        AppShell {
            navigator: root.navigator
        }
    }

    Component {
        id: vaultPage

        VaultGatePage {
            navigator: root.navigator
        }
    }

    Component {
        id: emptyPage

        EmptyPage {}
    }
}
