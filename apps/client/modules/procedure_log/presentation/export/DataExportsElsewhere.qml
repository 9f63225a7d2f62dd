import QtQuick
import DesignSystem
import OrvaneProcedureLog

// The mobile edition's notice that the exports are on the computer, with
// the way to the on-computer page.
Column {
    id: root

    property var learnMoreAction: null

    spacing: 8

    InlineNotice {
        width: root.width
        tone: "info"
        text: DataPageTexts.exportsElsewhere
    }
    AppTextButton {
        objectName: "learnMore"
        label: DataPageTexts.learnMore
        action: root.learnMoreAction
    }
}
