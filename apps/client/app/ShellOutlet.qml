import QtQuick
import OrvaneApp

// The shell's outlet: the page's own view, made afresh for each visit with
// the navigator set, or the empty page while the page has no view yet.
Item {
    id: root

    required property AppNavigator navigator

    Loader {
        id: view

        function show() {
            const url = root.navigator.outletView;
            if (url.length > 0) {
                view.setSource(url, { "navigator": root.navigator });
            } else {
                view.source = "";
                view.sourceComponent = empty;
            }
        }

        anchors.fill: parent
        Component.onCompleted: view.show()
    }

    Connections {
        function onNavigated() {
            view.show();
        }

        target: root.navigator
    }

    Component {
        id: empty

        EmptyPage {}
    }
}
