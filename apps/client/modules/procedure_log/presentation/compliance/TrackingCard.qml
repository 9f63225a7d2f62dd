import QtQuick
import DesignSystem
import OrvaneProcedureLog

// "Taux estimés": the over-fee and opposable-activity rates of the chosen
// window, with the position against the engagement.
AppCard {
    id: root

    property ComplianceController controller
    readonly property var card: root.controller ? root.controller.trackingCard : ({})

    visible: !!root.controller && root.controller.showsTracking
    title: "Taux estimés"
    subtitle: "Calculés sur vos actes chirurgicaux enregistrés, au tarif du secteur 1. L’Assurance Maladie publie le chiffre officiel vers juillet de l’année suivante."

    Column {
        width: parent.width
        spacing: 12
        SegmentedChoice {
            width: parent.width
            label: "Taux estimés"
            options: [{ value: 0, label: "12 derniers mois" }, { value: 1, label: "Depuis janvier" },
                      { value: 2, label: "Année précédente" }]
            value: root.controller ? root.controller.selectedWindow : 0
            onPicked: value => { if (root.controller && value !== undefined) root.controller.chooseWindow(value); }
        }
        StyledText { textStyle: AppTypography.caption; text: root.card.range || "" }
        Column {
            visible: !!root.card.counted
            width: parent.width
            spacing: 12
            RateGauge { width: parent.width; title: "Taux de dépassement"; gauge: root.card.overFee || ({}) }
            RateGauge { width: parent.width; title: "Activité à tarif opposable"; gauge: root.card.opposable || ({}) }
            StyledText { width: parent.width; wrapMode: Text.Wrap; text: root.card.frequency || "" }
            InlineNotice {
                visible: (root.card.positionText || "") !== ""
                width: parent.width
                tone: root.card.positionTone || "info"
                live: true
                text: root.card.positionText || ""
            }
            InlineNotice {
                visible: (root.card.aboveReference || "") !== ""
                width: parent.width
                tone: "info"
                text: root.card.aboveReference || ""
            }
        }
        StyledText {
            visible: !root.card.counted
            width: parent.width
            wrapMode: Text.Wrap
            text: "Aucune intervention cotée avec son dépassement sur cette période."
        }
        StyledText {
            visible: (root.card.excluded || "") !== ""
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: AppTypography.caption
            text: root.card.excluded || ""
        }
    }
}
