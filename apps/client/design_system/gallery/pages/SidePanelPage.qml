import QtQuick
import DesignSystem

// A side panel in its three forms: beside the content behind a rule, over
// the content's right side with the overlay shadow, over the whole width.
Column {
    id: page

    spacing: 16

    component Demo: Column {
        id: demo
        property string caption
        property real layoutWidth
        spacing: 6
        StyledText { textStyle: AppTypography.caption; text: demo.caption }
        Rectangle {
            width: demo.layoutWidth + 2
            height: 142
            color: "transparent"
            border.width: 1
            border.color: AppPalette.border
            SidePanelLayout {
                x: 1
                y: 1
                width: demo.layoutWidth
                height: 140
                panelWidth: 220
                inlineMinWidth: 600
                fullWidthBelow: 300
                Rectangle {
                    color: AppPalette.surface
                    Column {
                        x: 12
                        y: 12
                        spacing: 6
                        StyledText { textStyle: AppTypography.bodyStrong; text: "Interventions" }
                        StyledText { textStyle: AppTypography.body; text: "DURAND Marie · 12/03/2026" }
                        StyledText { textStyle: AppTypography.body; text: "MARTIN Paul · 14/03/2026" }
                        StyledText { textStyle: AppTypography.body; text: "PETIT Louise · 18/03/2026" }
                    }
                }
                panel: Item {
                    StyledText { x: 12; y: 12; textStyle: AppTypography.bodyStrong; text: "Intervention du 12/03/2026" }
                    StyledText { x: 12; y: 40; textStyle: AppTypography.caption; text: "Panneau latéral" }
                }
            }
        }
    }

    Demo { caption: "À côté du contenu (640 de large)"; layoutWidth: 640 }
    Demo { caption: "Par-dessus le contenu (420 de large)"; layoutWidth: 420 }
    Demo { caption: "Sur toute la largeur (280 de large)"; layoutWidth: 280 }
}
