import QtQuick
import DesignSystem

// The option panel of a type-ahead field: rows of options (icon, colour
// dot, code, label with its secondary line, trailing figure) under section
// titles where the section changes, at most `maxWidth` wide and 320 high,
// scrolling beyond. The highlighted row is drawn on the selection colour
// and kept in view at the middle of the panel. It never takes the focus:
// the field keeps it and moves `highlighted`.
Rectangle {
    id: root

    property var options: []
    property real maxWidth: 320
    property int highlighted: 0

    signal selected(var option)

    width: root.maxWidth
    height: Math.min(320, list.contentHeight + 8)
    radius: 2
    color: AppPalette.surface
    border.width: ZoomScale.hairline
    border.color: AppPalette.borderStrong
    antialiasing: true
    Accessible.role: Accessible.List

    onHighlightedChanged: list.positionViewAtIndex(root.highlighted, ListView.Center)

    BoxShadow {
        z: -1
        anchors.fill: parent
        anchors.margins: -pad
        color: AppPalette.raisedShadow.length > 0 ? AppPalette.raisedShadow[0].color : "transparent"
        dx: AppPalette.raisedShadow.length > 0 ? AppPalette.raisedShadow[0].dx : 0
        dy: AppPalette.raisedShadow.length > 0 ? AppPalette.raisedShadow[0].dy : 0
        blur: AppPalette.raisedShadow.length > 0 ? AppPalette.raisedShadow[0].blur : 0
        radius: 2
    }

    ListView {
        id: list
        x: 1
        y: 4
        width: parent.width - 2
        height: parent.height - 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.options
        currentIndex: root.highlighted
        highlightFollowsCurrentItem: false

        delegate: Column {
            id: entry
            required property var modelData
            required property int index
            readonly property var option: entry.modelData
            readonly property bool headsSection: !!entry.option.section
                && (entry.index === 0 || root.options[entry.index - 1].section !== entry.option.section)
            width: list.width

            Item {
                visible: entry.headsSection
                width: parent.width
                height: visible ? title.implicitHeight + (entry.index === 0 ? 8 : 12) + 4 : 0
                CapsText {
                    id: title
                    objectName: "sectionTitle"
                    x: 12
                    y: entry.index === 0 ? 8 : 12
                    width: parent.width - 24
                    color: AppPalette.textMuted
                    text: entry.option.section || ""
                }
            }

            Rectangle {
                objectName: "optionRow"
                width: parent.width
                height: Math.max(row.implicitHeight, 0) + 16
                color: entry.index === root.highlighted ? AppPalette.selection
                       : rowArea.containsMouse ? AppPalette.hover : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: entry.option.code ? entry.option.code + " " + entry.option.label : entry.option.label
                Accessible.selected: entry.index === root.highlighted

                Row {
                    id: row
                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 0
                    readonly property real fixedWidth: (icon.visible ? 24 : 0) + (dot.visible ? 18 : 0)
                        + (code.visible ? code.width + 10 : 0) + (trailing.visible ? trailing.implicitWidth + 8 : 0)

                    Icon {
                        id: icon
                        visible: !!entry.option.icon
                        anchors.verticalCenter: labelColumn.verticalCenter
                        size: 16
                        text: entry.option.icon || ""
                        color: AppPalette.primary
                    }
                    Item { visible: icon.visible; width: 8; height: 1 }
                    AppSwatch {
                        id: dot
                        visible: !!entry.option.color
                        anchors.verticalCenter: labelColumn.verticalCenter
                        size: 10
                        color: entry.option.color || "transparent"
                    }
                    Item { visible: dot.visible; width: 8; height: 1 }
                    CodeText {
                        id: code
                        visible: !!entry.option.code
                        width: Math.max(64, implicitWidth)
                        accent: true
                        code: entry.option.code || ""
                    }
                    Item { visible: code.visible; width: 10; height: 1 }
                    Column {
                        id: labelColumn
                        width: Math.max(0, row.width - row.fixedWidth)
                        StyledText {
                            width: parent.width
                            textStyle: AppTypography.body
                            weight: entry.option.icon ? 500 : AppTypography.body.weight
                            color: entry.option.icon ? AppPalette.primary : AppPalette.text
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: entry.option.label
                        }
                        StyledText {
                            visible: !!entry.option.secondary
                            width: parent.width
                            textStyle: AppTypography.caption
                            color: AppPalette.textMuted
                            elide: Text.ElideRight
                            text: entry.option.secondary || ""
                        }
                    }
                    Item { visible: trailing.visible; width: 8; height: 1 }
                    StyledText {
                        id: trailing
                        visible: !!entry.option.trailing
                        textStyle: AppTypography.caption
                        text: entry.option.trailing || ""
                    }
                }

                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.selected(entry.option)
                }
            }
        }
    }
}
