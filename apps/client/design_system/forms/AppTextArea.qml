import QtQuick
import QtQuick.Templates as T
import DesignSystem

// The multi-line text field: the same filled surface, state border, hint
// and error text as AppTextField, wrapping its text over `minLines` to
// `maxLines` lines and scrolling beyond them.
Item {
    id: root

    property alias text: input.text
    property alias input: input
    property string hint
    property string errorText
    property string accessibleName
    property textStyle textStyle: AppTypography.body
    property int minLines: 1
    property int maxLines: 3
    readonly property bool hasError: root.errorText !== ""
    readonly property bool focused: input.activeFocus
    readonly property bool hovered: input.hovered
    readonly property real lineBox: root.textStyle.lineBox
    readonly property int shownLines: Math.max(root.minLines, Math.min(root.maxLines, Math.max(1, input.lineCount)))

    implicitWidth: 200
    implicitHeight: frame.height + (root.hasError ? errorLine.implicitHeight + 4 : 0)

    Rectangle {
        id: frame
        width: parent.width
        height: Math.max(AppDensity.controlHeight, Math.ceil(root.shownLines * root.lineBox) + 24)
        radius: 2
        color: root.enabled ? AppPalette.surface : AppPalette.surfaceMuted
        border.width: (root.enabled && root.focused ? 2 : 1) * ZoomScale.hairline
        antialiasing: true
        border.color: !root.enabled ? AppPalette.border
                      : root.hasError ? AppPalette.danger
                      : root.focused ? AppPalette.focus
                      : root.hovered ? AppPalette.textSecondary : AppPalette.borderStrong

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            interactive: false
            contentWidth: width
            contentHeight: input.implicitHeight

            T.TextArea.flickable: T.TextArea {
                id: input
                leftPadding: 10
                rightPadding: 10
                topPadding: 11
                bottomPadding: 11
                hoverEnabled: true
                wrapMode: TextEdit.Wrap
                color: root.enabled ? AppPalette.text : AppPalette.textMuted
                selectionColor: AppPalette.alpha(AppPalette.primary, 0.25)
                selectedTextColor: AppPalette.text
                font: root.textStyle.font
                selectByMouse: true
                textFormat: TextEdit.PlainText
                cursorDelegate: Rectangle {
                    width: 1
                    color: AppPalette.primary
                    visible: input.activeFocus && input.cursorVisible
                }
                Accessible.role: Accessible.EditableText
                Accessible.name: root.accessibleName
                Accessible.description: root.errorText
                // Tab moves the focus on rather than typing a tab.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                // Shift+Tab may come as Tab with Shift or as Backtab.
                Keys.onTabPressed: event => {
                    event.accepted = true;
                    const next = input.nextItemInFocusChain(!(event.modifiers & Qt.ShiftModifier));
                    if (next) next.forceActiveFocus((event.modifiers & Qt.ShiftModifier) ? Qt.BacktabFocusReason : Qt.TabFocusReason);
                }
                Keys.onBacktabPressed: event => {
                    event.accepted = true;
                    const previous = input.nextItemInFocusChain(false);
                    if (previous) previous.forceActiveFocus(Qt.BacktabFocusReason);
                }

                StyledText {
                    visible: input.text === "" && !input.preeditText
                    x: input.leftPadding
                    y: input.topPadding
                    width: input.width - input.leftPadding - input.rightPadding
                    textStyle: AppTypography.body
                    color: AppPalette.textMuted
                    text: root.hint
                }
            }
        }
    }

    StyledText {
        id: errorLine
        objectName: "fieldMessage"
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
