import QtQuick
import DesignSystem
import OrvaneApp

// The first start: create a vault, or restore one from a recovery key;
// the terms of use and the privacy policy under the caption.
Column {
    id: root

    property VaultFlowController controller
    property AppNavigator navigator

    spacing: 20

    VaultHeader {
        width: parent.width
        brand: true
        title: VaultTexts.welcomeTitle
        subtitle: VaultTexts.welcomeSubtitle
    }
    Column {
        width: parent.width
        spacing: 10
        AppButton {
            objectName: "createVault"
            width: parent.width
            expand: true
            label: VaultTexts.createVault
            action: function () { root.controller.startCreate(); }
        }
        AppButton {
            objectName: "haveRecoveryKey"
            width: parent.width
            expand: true
            variant: "secondary"
            label: VaultTexts.haveRecoveryKey
            action: function () { root.controller.startRestore(); }
        }
    }
    LegalNotice {
        width: parent.width
        documents: [LegalDocuments.termsOfUse, LegalDocuments.privacy]
        caption: VaultTexts.legalCaption
        centred: true
        onOpen: document => {
            const refused = root.navigator.openLegalDocument(document);
            if (refused !== "") AppSnackBar.show(refused, "", null);
        }
    }
}
