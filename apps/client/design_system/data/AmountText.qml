import QtQuick
import DesignSystem

// A formatted amount aligned to the end of its box, or "—" in the muted
// colour when there is none.
Item {
    id: root

    property var text: null
    property bool strong: false
    property bool dense: false
    readonly property bool hasText: root.text !== null && root.text !== undefined

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    baselineOffset: label.baselineOffset
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    StyledText {
        id: label
        objectName: "amount"
        width: root.width
        textStyle: AppTypography.numeric
        pixelSize: root.dense ? 13 : 14
        weight: root.strong ? 600 : 400
        color: root.hasText ? AppPalette.text : AppPalette.textMuted
        horizontalAlignment: Text.AlignRight
        text: root.hasText ? String(root.text) : "—"
    }
}
