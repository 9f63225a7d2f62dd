import QtQuick
import DesignSystem

// List rows in their forms, amount lines and amount texts.
Row {
    id: page

    spacing: 24

    Column {
        width: 360
        spacing: 4
        ListRow {
            width: 360
            code: "NEKA020"
            title: "Remplacement de l’articulation du genou par prothèse totale"
            subtitle: "Anesthésie générale"
            trailing: AmountText { text: "553,06 €"; strong: true }
            tapAction: function () {}
        }
        ListRow {
            width: 360
            selected: true
            inset: true
            overline: "12/03/2024"
            title: "Arthroscopie du genou"
            emphasis: true
            tapAction: function () {}
            leading: Icon { text: AppIcons.description; color: AppPalette.primary }
        }
        ListRow {
            width: 360
            dense: true
            muted: true
            title: "Ligne sans action"
            detail: StyledText { textStyle: AppTypography.caption; color: AppPalette.textMuted; text: "Ajoutée par la synchronisation" }
        }
    }
    Column {
        width: 280
        AmountLine { width: 280; label: "Honoraires"; amount: "553,06 €" }
        AmountLine { width: 280; label: "Dépassement"; amount: "120,00 €" }
        AppDivider { width: 280 }
        AmountLine { width: 280; label: "Total"; amount: "673,06 €"; emphasis: true }
        AmountText { width: 280; text: null }
        AmountText { width: 280; text: "12,50 €"; dense: true }
    }
}
