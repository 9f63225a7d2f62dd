import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The to-do page's layout: the header, the profile notice, the filter
// chips and the list, with the open procedure's panel beside the list from
// 1100 wide (540 wide) and over it otherwise (full width below 700).
// Keys in the list: Down and Up move the highlight, Enter opens; in the
// panel Ctrl+Enter goes to the next procedure and Escape closes.
Item {
    id: root

    property TodoViewModel model: null
    // The complete procedure editor in place of the focused one.
    property bool fullSheet: false
    readonly property bool opened: !!root.model && root.model.openId !== ""
    readonly property bool compact: root.width < 700
    readonly property alias list: list

    function focusList() {
        list.forceActiveFocus();
    }
    function openProcedure(id) {
        root.fullSheet = false;
        root.model.openProcedure(id);
    }
    function next() {
        root.fullSheet = false;
        root.model.nextProcedure();
    }
    function close() {
        root.model.closeProcedure();
    }
    function deleteOpen() {
        root.model.deleteOpenProcedure();
    }

    Connections {
        target: root.model
        function onFailed(message) {
            if (Overlays.snackBarHost) Overlays.snackBarHost.present(message, "", null);
        }
        function onDeleted(id) {
            const model = root.model;
            if (Overlays.snackBarHost)
                Overlays.snackBarHost.present(TodoTexts.deleted, TodoTexts.undo, () => model.undoDelete(id));
        }
        function onListFocus() {
            if (root.visible) root.focusList();
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter", "Meta+Return", "Meta+Enter"]
        enabled: root.opened
        onActivated: root.next()
    }

    Item {
        id: main
        width: sidePanel.contentWidth
        height: root.height
        readonly property real margin: root.compact ? 16 : 24

        Column {
            id: head
            x: main.margin
            y: main.margin
            width: main.width - 2 * main.margin
            spacing: 12

            PageHeader {
                width: parent.width
                title: TodoTexts.title
                subtitle: root.model ? root.model.subtitle : ""
                compact: root.compact
            }

            Rectangle {
                objectName: "todoProfileNotice"
                visible: !!root.model && root.model.profileMissing
                width: parent.width
                height: visible ? noticeRow.implicitHeight + 16 : 0
                radius: 2
                color: AppPalette.warningSoft

                Row {
                    id: noticeRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    spacing: 10

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppIcons.warning
                        color: AppPalette.warning
                    }
                    StyledText {
                        objectName: "todoProfileNoticeText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 40 - defineButton.width
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        text: TodoTexts.profileMissing
                    }
                    AppTextButton {
                        id: defineButton
                        anchors.verticalCenter: parent.verticalCenter
                        label: TodoTexts.defineProfile
                        action: () => BillingDialogs.editBillingProfile(root.model.profiles, root)
                    }
                }
            }

            Flickable {
                objectName: "todoChips"
                width: parent.width
                height: chipsRow.implicitHeight
                contentWidth: chipsRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: chipsRow
                    spacing: 8

                    Repeater {
                        model: root.model ? root.model.chips : []

                        AppChip {
                            required property todoFilterChip modelData
                            objectName: "todoChip"
                            label: modelData.label
                            count: modelData.count === null ? undefined : modelData.count
                            selected: modelData.selected
                            onTapped: root.model.selectFilter(modelData.filter)
                        }
                    }
                }
            }
        }

        Item {
            id: body
            y: head.y + head.height + 12
            width: main.width
            height: main.height - y

            AppSpinner {
                visible: !!root.model && root.model.listState === TodoViewModel.Loading
                anchors.centerIn: parent
                size: 32
            }
            EmptyState {
                visible: !!root.model && root.model.listState === TodoViewModel.Error
                anchors.fill: parent
                icon: AppIcons.error
                title: root.model ? root.model.errorText : ""
            }
            EmptyState {
                objectName: "todoEmpty"
                visible: !!root.model && root.model.listState === TodoViewModel.Empty
                anchors.fill: parent
                icon: AppIcons.check
                title: root.model ? root.model.emptyTitle : ""
                note: root.model ? root.model.emptyNote : ""
            }

            ListView {
                id: list
                objectName: "todoList"
                visible: !!root.model && root.model.listState === TodoViewModel.Rows
                anchors.fill: parent
                clip: true
                model: root.model ? root.model.rows : null
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                activeFocusOnTab: true
                currentIndex: root.model ? root.model.highlightIndex : -1
                highlightFollowsCurrentItem: false
                Accessible.role: Accessible.List
                Accessible.name: TodoTexts.title

                // The list takes the keyboard focus the first time it shows,
                // unless the density leaves the focus where it is.
                property bool focusedOnce: false
                function takeFirstFocus() {
                    if (visible && !focusedOnce && !AppDensity.touch) {
                        focusedOnce = true;
                        forceActiveFocus();
                    }
                }
                onVisibleChanged: takeFirstFocus()
                Component.onCompleted: takeFirstFocus()
                onCurrentIndexChanged: scroller.restartLater()

                Keys.onPressed: event => {
                    if (!root.model) return;
                    if (event.key === Qt.Key_Down) {
                        root.model.moveHighlight(1);
                        event.accepted = true;
                    } else if (event.key === Qt.Key_Up) {
                        root.model.moveHighlight(-1);
                        event.accepted = true;
                    } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                               && event.modifiers === Qt.NoModifier) {
                        root.fullSheet = false;
                        root.model.openHighlighted();
                        event.accepted = true;
                    } else if (event.key === Qt.Key_Escape && root.opened) {
                        root.close();
                        event.accepted = true;
                    }
                }

                delegate: Column {
                    required property int index
                    required property string procedureId
                    required property string title
                    required property string subtitle
                    required property var badges
                    required property string amount
                    width: list.width

                    TodoTile {
                        objectName: "todoTile"
                        width: parent.width
                        title: parent.title
                        subtitle: parent.subtitle
                        badges: parent.badges
                        amount: parent.amount
                        highlighted: parent.index === list.currentIndex
                        onActivated: root.openProcedure(parent.procedureId)
                    }
                    AppDivider {
                        width: parent.width
                    }
                }

                // Brings the highlighted tile to the middle, over 120 ms,
                // after the next frame.
                NumberAnimation {
                    id: scroller
                    target: list
                    property: "contentY"
                    duration: AppMotion.duration(120)
                    easing.type: Easing.OutCubic

                    function restartLater() {
                        Qt.callLater(scroller.toCurrent);
                    }
                    function toCurrent() {
                        if (list.currentIndex < 0 || !list.visible) return;
                        scroller.stop();
                        const from = list.contentY;
                        list.positionViewAtIndex(list.currentIndex, ListView.Center);
                        const to = list.contentY;
                        if (Math.abs(to - from) < 0.5) return;
                        list.contentY = from;
                        scroller.from = from;
                        scroller.to = to;
                        scroller.start();
                    }
                }
            }
            FocusRing {
                anchors.fill: list
                shown: list.activeFocus
            }
        }
    }

    SidePanelLayout {
        id: sidePanel
        objectName: "todoSidePanel"
        anchors.fill: parent
        panelWidth: 540
        inlineMinWidth: 1100
        fullWidthBelow: 700
        panelOpen: root.opened
        panel: panelLoader
    }

    Loader {
        id: panelLoader
        objectName: "todoPanelLoader"
        // A fresh panel for each procedure.
        property string key: root.model ? root.model.openId : ""
        active: root.opened
        onKeyChanged: {
            if (!active) return;
            active = false;
            active = Qt.binding(() => root.opened);
        }
        sourceComponent: TodoPanel {
            model: root.model
            fullSheet: root.fullSheet
            onToggleSheet: root.fullSheet = !root.fullSheet
            onNextRequested: root.next()
            onCloseRequested: root.close()
            onDeleteRequested: root.deleteOpen()
        }
    }
}
