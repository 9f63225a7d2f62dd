import QtQuick
import DesignSystem

// A bordered card: an optional header (title and trailing control spread
// to the two ends of a wrapping line, the subtitle under them, a rule
// below) drawn only when there is a title or a trailing control, then the
// body with the density's padding (regular 16, dense 12, vault 28). The
// danger tone colours the border and the title; the vault density alone
// gives a neutral card the rule colour.
Item {
    id: root

    property string title
    property string subtitle
    property alias trailing: trailingSlot.data
    property string density: "regular"
    property string tone: "neutral"
    default property alias body: bodySlot.data
    readonly property real padding: root.density === "vault" ? 28 : root.density === "dense" ? 12 : 16
    readonly property bool hasTrailing: trailingSlot.children.length > 0
    readonly property bool hasHeader: root.title !== "" || root.hasTrailing
    readonly property bool denseHeader: root.density === "dense"

    implicitWidth: 320
    implicitHeight: column.height

    Rectangle {
        anchors.fill: parent
        radius: 4
        antialiasing: true
        color: AppPalette.surface
        border.width: ZoomScale.hairline
        border.color: root.tone === "danger" ? AppPalette.danger
                      : root.density === "vault" ? AppPalette.rule : AppPalette.border
    }

    Column {
        id: column
        width: parent.width

        Item {
            id: header
            objectName: "cardHeader"
            visible: root.hasHeader
            width: parent.width
            readonly property real padTop: root.denseHeader ? 10 : 14
            readonly property real padSide: root.denseHeader ? 12 : 16
            readonly property real padBottom: root.denseHeader ? 10 : 12
            readonly property real innerWidth: width - 2 * padSide
            // The title and the trailing control share the line when they fit.
            readonly property bool oneLine: titleText.implicitWidth + 12 + trailingSlot.width <= innerWidth
            height: visible ? padTop + headerLines.height + padBottom + 1 : 0

            Column {
                id: headerLines
                x: header.padSide
                y: header.padTop
                width: header.innerWidth
                spacing: 0
                Item {
                    width: parent.width
                    height: root.title === "" ? trailingSlot.height
                            : header.oneLine ? Math.max(titleText.height, trailingSlot.height)
                            : titleText.height + 4 + trailingSlot.height
                    StyledText {
                        id: titleText
                        visible: root.title !== ""
                        width: Math.min(implicitWidth, parent.width)
                        y: header.oneLine ? (parent.height - height) / 2 : 0
                        textStyle: AppTypography.heading
                        color: root.tone === "danger" ? AppPalette.danger : AppPalette.text
                        wrapMode: Text.Wrap
                        text: root.title
                        Accessible.role: Accessible.Heading
                        Accessible.name: root.title
                    }
                    Item {
                        id: trailingSlot
                        x: parent.width - width
                        y: root.title === "" || header.oneLine ? (parent.height - height) / 2 : titleText.height + 4
                        width: childrenRect.width
                        height: childrenRect.height
                    }
                }
                Item { visible: root.subtitle !== ""; width: 1; height: 2 }
                StyledText {
                    visible: root.subtitle !== ""
                    width: parent.width
                    textStyle: AppTypography.caption
                    wrapMode: Text.Wrap
                    text: root.subtitle
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                x: 1
                width: parent.width - 2
                height: ZoomScale.hairline
                color: AppPalette.border
            }
        }

        Item {
            width: parent.width
            height: bodySlot.height + 2 * root.padding
            Item {
                id: bodySlot
                x: root.padding
                y: root.padding
                width: parent.width - 2 * root.padding
                height: childrenRect.height
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => bodySlot.width);
                }
            }
        }
    }
}
