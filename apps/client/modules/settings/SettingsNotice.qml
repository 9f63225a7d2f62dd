import QtQuick
import DesignSystem

// One sync notice, with an optional button under it, and the 12-pixel gap
// that follows a shown notice; a hidden one takes no room.
Column {
    id: root

    property bool shown: false
    property string text
    property string tone: "info"
    property bool emphasis: false
    property bool live: false
    property string buttonLabel
    property string buttonIcon
    property var action: null

    visible: root.shown
    height: root.shown ? implicitHeight : 0
    spacing: 8

    InlineNotice {
        width: parent.width
        tone: root.tone
        emphasis: root.emphasis
        live: root.live
        text: root.text
    }
    AppButton {
        visible: root.buttonLabel !== ""
        variant: "secondary"
        icon: root.buttonIcon
        label: root.buttonLabel
        action: root.action
    }
    Item { width: 1; height: 4 }
}
