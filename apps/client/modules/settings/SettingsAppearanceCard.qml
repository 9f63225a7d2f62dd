import QtQuick
import DesignSystem
import OrvaneSettings

// "Apparence": the theme and the display zoom, each shown at once.
AppCard {
    id: root

    required property SettingsPageState pageState

    title: SettingsTexts.appearance

    Column {
        width: parent.width
        spacing: 16
        LabeledField {
            width: parent.width
            label: SettingsTexts.theme
            SegmentedChoice {
                objectName: "themeChoice"
                label: SettingsTexts.theme
                options: root.pageState.themeOptions
                value: root.pageState.theme
                onPicked: value => { if (value !== undefined && value !== null) root.pageState.selectTheme(value); }
            }
        }
        LabeledField {
            width: parent.width
            label: SettingsTexts.zoom
            SegmentedChoice {
                objectName: "zoomChoice"
                label: SettingsTexts.zoom
                options: root.pageState.zoomOptions
                value: root.pageState.zoom
                onPicked: value => { if (value !== undefined && value !== null) root.pageState.selectZoom(value); }
            }
        }
    }
}
