import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Under the act lines: the set's general issues as notices, then "Total"
// with the quote's total (a muted "—" while no line is priced) and the
// tariff grid the core used.
Column {
    id: root

    property SimulationPanelModel model: null

    objectName: "simulationSummary"
    spacing: 8

    Repeater {
        model: root.model ? root.model.notices : []
        InlineNotice {
            required property var modelData
            width: root.width
            tone: modelData.tone
            text: modelData.text
        }
    }
    Item {
        objectName: "simulationTotal"
        width: root.width
        implicitHeight: Math.max(totalLabel.implicitHeight, totalAmount.implicitHeight) + 16
        Accessible.role: Accessible.StaticText
        Accessible.name: totalLabel.text + " " + totalAmount.text
        StyledText {
            id: totalLabel
            anchors.baseline: totalAmount.baseline
            textStyle: AppTypography.bodyStrong
            text: SimulationTexts.total
            Accessible.ignored: true
        }
        StyledText {
            id: totalAmount
            readonly property bool known: root.model !== null && root.model.total !== undefined
                                          && root.model.total !== null
            objectName: "simulationTotalAmount"
            y: 8
            anchors.right: parent.right
            textStyle: AppTypography.title
            pixelSize: 18
            color: totalAmount.known ? AppPalette.text : AppPalette.textMuted
            horizontalAlignment: Text.AlignRight
            text: totalAmount.known ? root.model.total : "—"
        }
    }
    StyledText {
        visible: root.model !== null && root.model.totalGrid !== ""
        width: root.width
        textStyle: AppTypography.caption
        color: AppPalette.textSecondary
        text: root.model ? root.model.totalGrid : ""
    }
}
