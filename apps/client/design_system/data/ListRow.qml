import QtQuick
import DesignSystem

// A generic list row: leading element, code in its column, the texts
// (overline, title on up to two lines, subtitle, detail) and a trailing
// element. With `tapAction` the whole box is one pressable area, running
// the action on press (a control in the trailing element keeps its own), hovered and focus-ringed (focus only when
// `focusable`), read as a button made of its texts; without one it is a
// plain box that never highlights nor takes focus.
Item {
    id: root

    property string title
    property string code
    property real codeWidth: 72
    property alias leading: leadingSlot.data
    property string overline
    property string subtitle
    property alias detail: detailSlot.data
    property alias trailing: trailingSlot.data
    property bool emphasis: false
    property bool dense: false
    property bool inset: false
    property bool selected: false
    property bool muted: false
    property bool focusable: true
    property var tapAction: null
    readonly property bool tappable: root.tapAction !== null && root.tapAction !== undefined
    readonly property real padX: root.inset ? 8 : 12
    readonly property real padY: root.inset ? 7 : 10
    readonly property bool hasLeading: leadingSlot.children.length > 0
    readonly property bool hasTrailing: trailingSlot.children.length > 0

    implicitWidth: 320
    implicitHeight: Math.max(texts.height, root.hasLeading ? leadingSlot.height + 1 : 0,
                             root.code !== "" ? codeText.height : 0, trailingSlot.height) + 2 * root.padY

    Rectangle {
        objectName: "rowBox"
        anchors.fill: parent
        radius: root.inset ? 2 : 0
        antialiasing: root.inset
        color: root.selected ? AppPalette.selection
               : root.tappable && area.hovered ? AppPalette.hover : "transparent"
        Behavior on color { ColorAnimation { duration: AppMotion.duration(120); easing: AppMotion.standardCurve } }
    }

    Item {
        id: leadingSlot
        x: root.padX
        y: root.padY + 1
        width: childrenRect.width
        height: childrenRect.height
    }
    CodeText {
        id: codeText
        visible: root.code !== ""
        x: root.padX + (root.hasLeading ? leadingSlot.width + 12 : 0)
        y: root.padY
        width: root.codeWidth
        accent: true
        code: root.code
    }
    Column {
        id: texts
        x: root.padX + (root.hasLeading ? leadingSlot.width + 12 : 0) + (root.code !== "" ? root.codeWidth + 12 : 0)
        y: root.padY
        width: root.width - x - root.padX - (root.hasTrailing ? trailingSlot.width + 8 : 0)
        spacing: 0
        StyledText {
            visible: root.overline !== ""
            width: parent.width
            textStyle: AppTypography.labelDense
            elide: Text.ElideRight
            text: root.overline
        }
        StyledText {
            objectName: "rowTitle"
            width: parent.width
            textStyle: root.dense ? AppTypography.dense : AppTypography.body
            weight: root.emphasis ? 600 : 400
            color: root.muted ? AppPalette.textMuted : root.dense ? AppPalette.textSecondary : AppPalette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: root.title
        }
        Item { visible: root.subtitle !== ""; width: 1; height: 2 }
        StyledText {
            objectName: "rowSubtitle"
            visible: root.subtitle !== ""
            width: parent.width
            textStyle: AppTypography.caption
            color: AppPalette.textMuted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: root.subtitle
        }
        Item { visible: detailSlot.children.length > 0; width: 1; height: 2 }
        Item {
            id: detailSlot
            visible: children.length > 0
            width: parent.width
            height: childrenRect.height
        }
    }
    Item {
        id: trailingSlot
        // Above the row's own pressable area: a button here takes its own
        // presses, the rest of the row still opens it.
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: root.padX
        y: root.padY
        width: childrenRect.width
        height: childrenRect.height
    }

    PressableArea {
        id: area
        anchors.fill: parent
        visible: root.tappable
        focusable: root.focusable
        accessibleName: [root.overline, root.code, root.title, root.subtitle].filter(t => t !== "").join(" ")
        onActivated: root.tapAction()
    }
    FocusRing { shown: area.activeFocus; cornerRadius: 2 }
}
