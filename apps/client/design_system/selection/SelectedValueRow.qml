import QtQuick
import DesignSystem

// The chosen value of a picker on a muted box, with a clear button out of
// Tab and, optionally, a choice (a SegmentedChoice) beside it, or under it
// when less than 380 pixels are left inside the padding.
Rectangle {
    id: root

    property string label
    property var clearAction: null
    property string clearLabel: DesignTexts.clear
    property Item choice: null
    readonly property real inner: root.width - 24
    readonly property bool stacked: root.choice !== null && root.inner < 380

    implicitWidth: 380 + 24
    implicitHeight: content.height + 12
    radius: 2
    antialiasing: true
    color: AppPalette.surfaceMuted
    border.width: ZoomScale.hairline
    border.color: AppPalette.border

    onChoiceChanged: {
        if (!root.choice) return;
        root.choice.parent = choiceSlot;
        // The choice wraps within the width inside the padding.
        if (root.choice.availableWidth !== undefined) root.choice.availableWidth = Qt.binding(() => root.inner);
    }

    Item {
        id: content
        x: 12
        y: 6
        width: root.inner
        height: root.stacked ? firstLine.height + 4 + choiceSlot.height : firstLine.height

        Item {
            id: firstLine
            width: parent.width
            height: Math.max(valueText.implicitHeight, clear.height, root.stacked || !root.choice ? 0 : choiceSlot.height)

            StyledText {
                id: valueText
                objectName: "selectedValue"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - clear.width - 4 - (root.stacked || !root.choice ? 0 : choiceSlot.width + 8)
                textStyle: AppTypography.dense
                weight: 500
                color: AppPalette.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                text: root.label
                Accessible.ignored: false
                Accessible.role: Accessible.StaticText
                Accessible.name: root.label
            }

            AppIconButton {
                id: clear
                objectName: "clearButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: AppIcons.close
                label: root.clearLabel
                focusable: false
                action: root.clearAction
            }
        }

        Item {
            id: choiceSlot
            objectName: "choiceSlot"
            x: root.stacked ? 0 : firstLine.width - clear.width - 4 - width
            y: root.stacked ? firstLine.height + 4 : (firstLine.height - height) / 2
            width: root.choice ? root.choice.implicitWidth : 0
            height: root.choice ? root.choice.implicitHeight : 0
        }
    }
}
