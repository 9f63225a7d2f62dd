import QtQuick
import DesignSystem

// A page's content with an optional side panel: beside the content behind a
// strong vertical rule from `inlineMinWidth` on; below that over the
// content's right side, `panelWidth` wide but at most 90 % of the width, on
// the canvas with the overlay shadow and no barrier; over the whole width
// below `fullWidthBelow`. The decision follows the width at every layout and
// nothing animates.
//
// The content goes in as children (or stays beside the layout and reads
// `contentWidth`); `panel` is the panel item, which the layout holds and
// sizes while `panelOpen` is set. Without an open panel nothing is measured.
// `fitsBeside` tells a host whose panel stays open once it fits beside the
// content whether it does at the current width.
Item {
    id: root

    default property alias content: contentSlot.data
    property Item panel: null
    property bool panelOpen: root.panel !== null
    property real panelWidth
    property real inlineMinWidth
    property real fullWidthBelow

    readonly property bool fitsBeside: root.width >= root.inlineMinWidth
    readonly property bool showsPanel: root.panelOpen && root.panel !== null
    // "none", "beside" or "over".
    readonly property string mode: !root.showsPanel ? "none" : root.fitsBeside ? "beside" : "over"
    readonly property real currentPanelWidth: root.mode === "none" ? 0
                                              : root.mode === "beside" ? root.panelWidth
                                              : root.width >= root.fullWidthBelow ? Math.min(root.panelWidth, root.width * 0.9)
                                              : root.width
    readonly property real panelX: root.width - root.currentPanelWidth
    readonly property real contentWidth: root.mode === "beside" ? root.width - root.panelWidth - rule.width : root.width

    Item {
        id: contentSlot
        objectName: "sidePanelContent"
        width: root.contentWidth
        height: root.height
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) {
                children[i].width = Qt.binding(() => contentSlot.width);
                children[i].height = Qt.binding(() => contentSlot.height);
            }
        }
    }

    AppDivider {
        id: rule
        objectName: "sidePanelRule"
        visible: root.mode === "beside"
        x: root.contentWidth
        height: root.height
        vertical: true
        strong: true
    }

    BoxShadow {
        visible: root.mode === "over"
        anchors.fill: panelSlot
        anchors.margins: -pad
        color: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].color : "transparent"
        dx: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].dx : 0
        dy: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].dy : 0
        blur: AppPalette.overlayShadow.length > 0 ? AppPalette.overlayShadow[0].blur : 0
    }

    Rectangle {
        id: panelSlot
        objectName: "sidePanelSlot"
        visible: root.showsPanel
        x: root.panelX
        width: root.currentPanelWidth
        height: root.height
        color: root.mode === "over" ? AppPalette.canvas : "transparent"
        children: root.panel ? [root.panel] : []
    }

    Binding {
        target: root.panel
        when: root.panel !== null
        property: "width"
        value: panelSlot.width
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root.panel
        when: root.panel !== null
        property: "height"
        value: panelSlot.height
        restoreMode: Binding.RestoreNone
    }
}
