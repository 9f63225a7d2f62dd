import QtQuick
import DesignSystem
import OrvaneApp

// The narrow layout: the page over the kit's bottom bar of at most five
// items, the fifth "Plus" opening the kit's sheet with the other
// destinations.
Item {
    id: root

    required property AppNavigator navigator
    property Component content

    // "Plus": the other destinations in the kit's navigation sheet; a
    // dismissal goes nowhere.
    function openSheet() {
        AppDialogs.showNavSheet(root.navigator.sheetEntries).then(route => {
            if (route) root.navigator.open(route);
        });
    }

    Loader {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        sourceComponent: root.content
    }

    BottomNav {
        id: bar
        objectName: "shellBottomNav"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        items: root.navigator.bottomItems
        selectedIndex: root.navigator.compactSelected
        selectAction: index => {
            const route = root.navigator.bottomItems[index].route;
            if (route !== "") root.navigator.open(route);
            else root.openSheet();
        }
    }
}
