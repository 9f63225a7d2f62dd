import QtQuick
import DesignSystem
import OrvaneApp
import OrvaneSettings
import OrvaneRouting

// "À propos": the version and the legal documents of this edition.
AppCard {
    id: root

    property PageNavigator navigator
    property var documents: []

    title: SettingsTexts.about

    Column {
        width: parent.width
        spacing: 12
        StyledText {
            width: parent.width
            textStyle: AppTypography.body
            color: AppPalette.textSecondary
            text: SettingsTexts.version
        }
        LegalNotice {
            width: parent.width
            documents: root.documents
            onOpen: document => {
                if (!root.navigator) return;
                const refused = root.navigator.openLegalDocument(document);
                if (refused !== "") AppSnackBar.show(refused, "", null);
            }
        }
    }
}
