import QtQuick
import DesignSystem

// The gallery's root: the page inside the display zoom, with 16 pixels of
// canvas around it, in the chosen theme, still when grabbing.
Item {
    id: root

    property string pageUrl
    property bool dark: false
    property bool still: false
    property real zoom: 1.0

    Component.onCompleted: {
        if (root.still) AppMotion.forced = 1;
        AppPalette.switchTo(root.dark, false);
    }

    DisplayZoom {
        id: zoomed
        anchors.fill: parent
        factor: root.zoom

        Rectangle {
            anchors.fill: parent
            color: AppPalette.canvas
        }

        Loader {
            id: loader
            anchors.fill: parent
            anchors.margins: 16
            source: root.pageUrl
            focus: true
        }

        SnackBarHost {
            anchors.fill: parent
        }
    }
}
