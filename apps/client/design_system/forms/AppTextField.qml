import QtQuick
import QtQuick.Templates as T
import DesignSystem

// The text field of every input: filled surface, a border that shows the
// state (disabled 1 px border, error danger 2 px focused and 1 px else,
// focused 2 px focus, hovered 1 px secondary text, else 1 px strong
// border), a hint while empty, an optional leading icon in a 36-pixel box,
// an optional floating label (inside the empty field, on the top border
// once focused or filled), a suffix text or control, and under the field
// the error text or else the supporting text. With a floating label, the
// upper half of the label's line is kept above the frame, so that the label
// on the border stays inside the field and covers nothing above it; the
// text under the frame counts in the height too.
Item {
    id: root

    property alias text: input.text
    property alias input: input
    property string hint
    property string errorText
    property string suffixText
    property string leadingIcon
    property string floatingLabel
    property string supportingText
    property alias suffix: suffixSlot.data
    property string accessibleName
    // What assistive tools read after the name: the error or supporting text.
    property string accessibleDescription: root.message
    property textStyle textStyle: AppTypography.body
    property int horizontalAlignment: TextInput.AlignLeft
    // Sees every key press before the text does; accepting it keeps the
    // key from the text.
    property var keyHandler: null
    readonly property bool hasError: root.errorText !== ""
    readonly property bool focused: input.activeFocus
    readonly property bool hovered: input.hovered
    readonly property bool labelFloats: root.floatingLabel !== "" && (root.focused || input.text !== "" || input.preeditText !== "")
    readonly property string message: root.hasError ? root.errorText : root.supportingText

    signal accepted

    // Room above the frame for the floating label's upper half.
    readonly property real labelRoom: root.floatingLabel !== "" ? Math.round(AppTypography.label.lineBox / 2) : 0

    implicitWidth: 200
    implicitHeight: root.labelRoom + frame.height + (root.message !== "" ? errorLine.implicitHeight + 4 : 0)

    Rectangle {
        id: frame
        objectName: "fieldFrame"
        y: root.labelRoom
        width: parent.width
        height: Math.max(AppDensity.controlHeight, input.implicitHeight)
        radius: 2
        color: root.enabled ? AppPalette.surface : AppPalette.surfaceMuted
        border.width: (root.enabled && root.focused ? 2 : 1) * ZoomScale.hairline
        antialiasing: true
        border.color: !root.enabled ? AppPalette.border
                      : root.hasError ? AppPalette.danger
                      : root.focused ? AppPalette.focus
                      : root.hovered ? AppPalette.textSecondary : AppPalette.borderStrong

        T.TextField {
            id: input
            anchors.left: parent.left
            anchors.right: suffixRow.left
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: root.leadingIcon !== "" ? 36 : 11
            rightPadding: suffixRow.width > 0 ? 4 : 11
            topPadding: 12
            bottomPadding: 12
            hoverEnabled: true
            color: root.enabled ? AppPalette.text : AppPalette.textMuted
            selectionColor: AppPalette.alpha(AppPalette.primary, 0.25)
            selectedTextColor: AppPalette.text
            font: root.textStyle.font
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            cursorDelegate: Rectangle {
                width: 1
                color: AppPalette.primary
                visible: input.activeFocus && input.cursorVisible
            }
            implicitHeight: Math.round(root.textStyle.lineBox) + topPadding + bottomPadding
            Accessible.name: root.accessibleName
            Accessible.description: root.accessibleDescription
            // Qt's text field replaces the description by its placeholder
            // when an assistive tool connects; the template draws no
            // placeholder, so it carries the description.
            placeholderText: root.accessibleDescription
            onAccepted: root.accepted()
            Keys.onPressed: event => { if (root.keyHandler) root.keyHandler(event); }

            StyledText {
                visible: input.text === "" && !input.preeditText && (root.floatingLabel === "" || root.labelFloats)
                x: input.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                width: input.width - input.leftPadding - input.rightPadding
                textStyle: AppTypography.body
                color: AppPalette.textMuted
                text: root.hint
                horizontalAlignment: root.horizontalAlignment === TextInput.AlignRight ? Text.AlignRight : Text.AlignLeft
            }
        }

        Icon {
            objectName: "leadingIcon"
            visible: root.leadingIcon !== ""
            x: (36 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            text: root.leadingIcon
            color: AppPalette.textMuted
        }

        // The label sits in the empty field like a hint, and on the top
        // border (cutting it, on the field's fill) once the field is
        // focused or holds text.
        Rectangle {
            visible: root.floatingLabel !== "" && root.labelFloats
            x: floating.x - 4
            y: floating.y
            width: floating.implicitWidth + 8
            height: floating.height
            color: frame.color
        }
        StyledText {
            id: floating
            objectName: "floatingLabel"
            visible: root.floatingLabel !== ""
            x: root.labelFloats ? 11 : input.leftPadding
            y: root.labelFloats ? -Math.round(floating.height / 2) : (frame.height - floating.height) / 2
            width: Math.min(implicitWidth, frame.width - x - 11)
            textStyle: root.labelFloats ? AppTypography.label : AppTypography.body
            color: AppPalette.textSecondary
            text: root.floatingLabel
        }

        Row {
            id: suffixRow
            anchors.right: parent.right
            anchors.rightMargin: width > 0 ? 4 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            StyledText {
                visible: root.suffixText !== ""
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTypography.body
                color: AppPalette.textMuted
                text: root.suffixText
            }
            Item { visible: root.suffixText !== ""; width: 7; height: 1 }
            Item {
                id: suffixSlot
                width: childrenRect.width
                height: childrenRect.height
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    StyledText {
        id: errorLine
        objectName: "fieldMessage"
        visible: root.message !== ""
        y: frame.y + frame.height + 4
        x: 11
        width: parent.width - 11
        textStyle: AppTypography.caption
        color: root.hasError ? AppPalette.danger : AppPalette.textMuted
        wrapMode: Text.Wrap
        maximumLineCount: 3
        text: root.message
    }
}
