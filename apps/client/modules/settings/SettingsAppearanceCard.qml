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
                options: root.pageState.appearance.themeOptions
                value: root.pageState.appearance.theme
                onPicked: value => { if (value !== undefined && value !== null) root.pageState.appearance.selectTheme(value); }
            }
        }
        LabeledField {
            width: parent.width
            label: SettingsTexts.zoom
            SegmentedChoice {
                objectName: "zoomChoice"
                label: SettingsTexts.zoom
                options: root.pageState.appearance.zoomOptions
                value: root.pageState.appearance.zoom
                onPicked: value => { if (value !== undefined && value !== null) root.pageState.appearance.selectZoom(value); }
            }
        }
    }
}
