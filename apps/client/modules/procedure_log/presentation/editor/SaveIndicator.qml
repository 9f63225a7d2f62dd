import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Where the automatic save stands: an icon and one line of caption text in
// the state's colour, announced as a live region. The tooltip repeats the
// text, or gives the error's message after a failed save.
Item {
    id: root

    required property ProcedureEditorController controller
    readonly property int state: root.controller.saveState
    readonly property string text: root.state === SaveState.saving ? ProcedureEditorTexts.saveSaving
                                   : root.state === SaveState.saved ? ProcedureEditorTexts.saveSaved
                                   : root.state === SaveState.failed ? ProcedureEditorTexts.saveFailed
                                   : ProcedureEditorTexts.saveIdle
    readonly property color tone: root.state === SaveState.saved ? AppPalette.success
                                  : root.state === SaveState.failed ? AppPalette.danger
                                  : AppPalette.textMuted
    readonly property string tip: root.state === SaveState.failed && root.controller.saveErrorText !== ""
                                  ? root.controller.saveErrorText : root.text

    implicitWidth: glyph.width + 4 + label.implicitWidth
    implicitHeight: Math.max(glyph.height, label.implicitHeight)

    Icon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        size: 14
        text: root.state === SaveState.saving ? ProcedureEditorIcons.saving
              : root.state === SaveState.saved ? ProcedureEditorIcons.saved
              : root.state === SaveState.failed ? ProcedureEditorIcons.saveFailed
              : ProcedureEditorIcons.saveIdle
        color: root.tone
    }
    StyledText {
        id: label
        objectName: "saveIndicatorText"
        x: glyph.width + 4
        width: Math.min(implicitWidth, root.width - x)
        anchors.verticalCenter: parent.verticalCenter
        textStyle: AppTypography.caption
        color: root.tone
        text: root.text
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.text
    }
    HoverHandler {
        id: hover
    }
    AppToolTip {
        objectName: "saveIndicatorTip"
        target: root
        text: root.tip
        hovered: hover.hovered
    }
}
