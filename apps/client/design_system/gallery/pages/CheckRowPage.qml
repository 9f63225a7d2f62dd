import QtQuick
import DesignSystem

// A menu of check rows open below its button: checked and unchecked rows,
// a muted one, a disabled one, an indented one and counts at the end.
Item {
    id: page

    property bool knee: true
    property bool hip: false

    // Once the overlay host and the page are in place.
    Timer {
        running: true
        interval: 0
        onTriggered: menu.open()
    }

    AppButton {
        id: opener
        label: "Pathologie"
        variant: "secondary"
        icon: AppIcons.chevronDown
        action: function () { menu.toggle(); }
    }

    AppMenu {
        id: menu
        anchorItem: opener
        AppMenuCheckRow {
            label: "Gonarthrose"
            checked: page.knee
            tapAction: () => page.knee = !page.knee
            trailing: StyledText { textStyle: AppTypography.dense; color: AppPalette.textMuted; text: "12" }
        }
        AppMenuCheckRow {
            label: "Coxarthrose"
            checked: page.hip
            tapAction: () => page.hip = !page.hip
            trailing: StyledText { textStyle: AppTypography.dense; color: AppPalette.textMuted; text: "4" }
        }
        AppMenuCheckRow {
            label: "Sans pathologie"
            muted: true
            tapAction: () => {}
            trailing: StyledText { textStyle: AppTypography.dense; color: AppPalette.textMuted; text: "1" }
        }
        AppMenuCheckRow {
            label: "Date (dernière colonne affichée)"
            checked: true
        }
        AppMenuCheckRow {
            label: "Naissance"
            leading: Item { width: 24; height: 1 }
            tapAction: () => {}
        }
    }
}
