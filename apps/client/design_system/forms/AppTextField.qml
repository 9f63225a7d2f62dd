import QtQuick
import QtQuick.Templates as T
import DesignSystem

// The text field of every input: filled surface, a border that shows the
// state (disabled 1 px border, error danger 2 px focused and 1 px else,
// focused 2 px focus, hovered 1 px secondary text, else 1 px strong
// border), a hint while empty, a suffix text or control, and the error
// text under the field.
Item {
    id: root

    property alias text: input.text
    property alias input: input
    property string hint
    property string errorText
    property string suffixText
    property alias suffix: suffixSlot.data
    property string accessibleName
    property textStyle textStyle: AppTypography.body
    property int horizontalAlignment: TextInput.AlignLeft
    // Sees every key press before the text does; accepting it keeps the
    // key from the text.
    property var keyHandler: null
    readonly property bool hasError: root.errorText !== ""
    readonly property bool focused: input.activeFocus
    readonly property bool hovered: input.hovered

    signal accepted

    implicitWidth: 200
    implicitHeight: frame.height + (root.hasError ? errorLine.implicitHeight + 4 : 0)

    Rectangle {
        id: frame
        width: parent.width
        height: Math.max(AppDensity.controlHeight, input.implicitHeight)
        radius: 2
        color: root.enabled ? AppPalette.surface : AppPalette.surfaceMuted
        border.width: !root.enabled ? 1 : root.hasError ? (root.focused ? 2 : 1) : root.focused ? 2 : 1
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
            leftPadding: 11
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
            Accessible.description: root.errorText
            onAccepted: root.accepted()
            Keys.onPressed: event => { if (root.keyHandler) root.keyHandler(event); }

            StyledText {
                visible: input.text === "" && !input.preeditText
                x: input.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                width: input.width - input.leftPadding - input.rightPadding
                textStyle: AppTypography.body
                color: AppPalette.textMuted
                text: root.hint
                horizontalAlignment: root.horizontalAlignment === TextInput.AlignRight ? Text.AlignRight : Text.AlignLeft
            }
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
        visible: root.hasError
        y: frame.height + 4
        x: 11
        width: parent.width - 11
        textStyle: AppTypography.caption
        color: AppPalette.danger
        wrapMode: Text.Wrap
        maximumLineCount: 3
        text: root.errorText
    }
}
