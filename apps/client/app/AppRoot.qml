import QtQuick
import DesignSystem
import OrvaneApp

// The running application's root: the routed pages inside the display
// zoom, on the theme's canvas.
Rectangle {
    id: root

    required property AppNavigator navigator

    color: AppPalette.canvas

    // The desktop's own light or dark, for the "system" choice.
    SystemColourScheme {
        id: desktopScheme
    }

    // The theme in force; the first frame shows it at once, a change
    // blends over the palette's animation.
    readonly property bool dark: root.navigator.theme === "dark"
                                 || (root.navigator.theme === "system" && desktopScheme.dark)

    onDarkChanged: AppPalette.switchTo(root.dark, true)
    Component.onCompleted: AppPalette.switchTo(root.dark, false)

    DisplayZoom {
        anchors.fill: parent
        factor: root.navigator.zoomFactor

        Loader {
            anchors.fill: parent
            sourceComponent: root.navigator.page === AppNavigator.Shell ? shellPage
                           : root.navigator.page === AppNavigator.Vault ? vaultPage : emptyPage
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
