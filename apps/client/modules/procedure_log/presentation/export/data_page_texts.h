/*
 * Gives each fixed wording of the data page its own inline function that returns a QString.
 * DataPageTexts in data_page_texts_qml.h forwards them to QML as properties, while EraseController
 * calls some of them straight from C++ for its hints and messages. A new text that QML needs
 * therefore takes three edits: a line here, a property there and a getter there. Some texts are
 * parts to be joined and carry their own spaces: valuesMany starts with one, and summarySeparator
 * has one on both sides. Trimming them would run the joined words together.
 */
#pragma once

#include <QString>

// The data page's fixed French texts, exact to the character (U+2019 as
// apostrophe, U+202F before ":" and "?", U+00A0 inside « », U+2026 for
// the ellipsis). Counted texts live in l10n/report_texts.h.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::data_page::texts {

#define TAVREL_TEXT(name, literal) \
  inline QString name() { return QStringLiteral(literal); }

// The page.
TAVREL_TEXT(pageTitle, "Mes données")
TAVREL_TEXT(pageSubtitleDesktop, "Exportez, sauvegardez ou effacez les données de votre journal.")
TAVREL_TEXT(pageSubtitleMobile, "Sauvegardez ou effacez les données de votre journal.")
TAVREL_TEXT(tabExport, "Export")
TAVREL_TEXT(tabBackup, "Sauvegarde")
TAVREL_TEXT(tabErase, "Suppression")
TAVREL_TEXT(exportsElsewhere, "Les exports Excel, CSV et PDF sont disponibles sur ordinateur.")
TAVREL_TEXT(learnMore, "En savoir plus")

// The export tab.
TAVREL_TEXT(periodCard, "Période")
TAVREL_TEXT(formatCard, "Format")
TAVREL_TEXT(contentCard, "Contenu")
TAVREL_TEXT(comparisonCard, "Comparaison")
TAVREL_TEXT(kindExcel, "Excel")
TAVREL_TEXT(kindCsv, "CSV")
TAVREL_TEXT(kindPdf, "PDF")
TAVREL_TEXT(sectionJournal, "Interventions")
TAVREL_TEXT(sectionJournalHint, "Une ligne par intervention, avec son suivi et sa facturation.")
TAVREL_TEXT(sectionActs, "Actes CCAM")
TAVREL_TEXT(sectionActsHint, "Une ligne par acte coté, avec son tarif.")
TAVREL_TEXT(sectionStatistics, "Statistiques")
TAVREL_TEXT(sectionStatisticsHint, "Synthèse, répartitions et évolution sur la période.")
TAVREL_TEXT(sectionsMissing, "Choisissez au moins un contenu à exporter.")
TAVREL_TEXT(comparisonNone, "Sans comparaison")
TAVREL_TEXT(comparisonPreviousPeriod, "Période précédente")
TAVREL_TEXT(comparisonPreviousYear, "Même période l’année précédente")
TAVREL_TEXT(patientDataWarning,
            "Ce fichier contient des données de patients et n’est pas chiffré. Conservez-le en "
            "lieu sûr.")
TAVREL_TEXT(noProcedureInPeriod, "Aucune intervention sur cette période")
TAVREL_TEXT(exportAction, "Exporter")
TAVREL_TEXT(exportSaved, "Export enregistré")
TAVREL_TEXT(exportFailed, "L’export a échoué.")
TAVREL_TEXT(summarySeparator, " · ")

// The backup tab and its dialogs.
TAVREL_TEXT(backupTitle, "Sauvegarde")
TAVREL_TEXT(backupCaption,
            "Transférez toutes vos données vers un autre appareil, ou conservez-en une copie.")
TAVREL_TEXT(createCard, "Créer une sauvegarde")
TAVREL_TEXT(backupFormatLabel, "Format de la sauvegarde")
TAVREL_TEXT(formatEncrypted, "Chiffrée")
TAVREL_TEXT(formatExcel, "Excel")
TAVREL_TEXT(formatEncryptedCaption,
            "Fichier protégé par un mot de passe. Seule l’app peut l’ouvrir.")
TAVREL_TEXT(formatExcelCaption, "Classeur lisible dans Excel, que l’app peut aussi importer.")
TAVREL_TEXT(excelWarning,
            "Ce fichier n’est pas chiffré\u202F: toute personne qui y accède peut lire les "
            "données de vos patients.")
TAVREL_TEXT(createBackup, "Créer la sauvegarde")
TAVREL_TEXT(importCard, "Importer une sauvegarde")
TAVREL_TEXT(importCaption,
            "Les données de la sauvegarde s’ajoutent à celles de cet appareil. Rien n’est "
            "modifié ni supprimé.")
TAVREL_TEXT(importBackup, "Importer une sauvegarde…")
TAVREL_TEXT(backupSaved, "Sauvegarde enregistrée")
TAVREL_TEXT(backupFailed, "La sauvegarde a échoué.")
TAVREL_TEXT(importFailed, "L’importation a échoué.")
TAVREL_TEXT(plaintextTitle, "Créer une sauvegarde non chiffrée\u202F?")
TAVREL_TEXT(plaintextBody,
            "Toute personne qui accède à ce fichier pourra lire les données de vos patients. "
            "Conservez-le en lieu sûr, ou créez plutôt une sauvegarde chiffrée.")
TAVREL_TEXT(cancel, "Annuler")
TAVREL_TEXT(createAnyway, "Créer quand même")
TAVREL_TEXT(newPasswordTitle, "Protéger la sauvegarde")
TAVREL_TEXT(newPasswordText,
            "Choisissez un mot de passe. Il vous sera demandé pour importer la sauvegarde.")
TAVREL_TEXT(password, "Mot de passe")
TAVREL_TEXT(confirmPassword, "Confirmer le mot de passe")
TAVREL_TEXT(passwordMismatch, "Les mots de passe ne correspondent pas.")
TAVREL_TEXT(forgottenPasswordWarning,
            "Si vous oubliez ce mot de passe, vous ne pourrez pas importer la sauvegarde.")
TAVREL_TEXT(showPassword, "Afficher le mot de passe")
TAVREL_TEXT(hidePassword, "Masquer le mot de passe")
TAVREL_TEXT(unlockTitle, "Sauvegarde protégée")
TAVREL_TEXT(unlockText, "Saisissez le mot de passe choisi lors de la création de cette sauvegarde.")
TAVREL_TEXT(importAction, "Importer")
TAVREL_TEXT(importReportTitle, "Importation terminée")
TAVREL_TEXT(close, "Fermer")
TAVREL_TEXT(importNothingNew, "Toutes les données de cette sauvegarde sont déjà sur cet appareil.")
TAVREL_TEXT(profileImported, "Profil de facturation importé")

// The erase tab and its dialogs.
TAVREL_TEXT(eraseTitle, "Effacer des données")
TAVREL_TEXT(eraseCaption,
            "Supprimez définitivement des données de cet appareil et de vos appareils "
            "synchronisés.")
TAVREL_TEXT(eraseCard, "Données à effacer")
TAVREL_TEXT(groupJournal, "Journal")
TAVREL_TEXT(groupCatalogs, "Référentiels")
TAVREL_TEXT(groupCatalogsHint,
            "Les valeurs encore utilisées par des interventions ou des modèles conservés sont "
            "gardées.")
TAVREL_TEXT(groupBilling, "Facturation")
TAVREL_TEXT(tileProcedures, "Interventions")
TAVREL_TEXT(tileTemplates, "Modèles")
TAVREL_TEXT(tileProfile, "Profil de facturation")
TAVREL_TEXT(profileDefinedHint,
            "Spécialité, secteur conventionnel, option de pratique tarifaire et redevance")
TAVREL_TEXT(profileMissingHint, "Aucun profil défini")
TAVREL_TEXT(valuesNone, "Aucune valeur")
TAVREL_TEXT(valuesOne, "1 valeur")
TAVREL_TEXT(valuesMany, " valeurs")
TAVREL_TEXT(eraseIrreversibleWarning,
            "L’effacement est irréversible. Créez d’abord une sauvegarde si ces données peuvent "
            "encore vous servir.")
TAVREL_TEXT(eraseAction, "Effacer les données…")
TAVREL_TEXT(nothingToErase,
            "Rien à effacer\u202F: les valeurs choisies sont encore utilisées par des "
            "interventions ou des modèles conservés.")
TAVREL_TEXT(confirmEraseTitle, "Effacer ces données\u202F?")
TAVREL_TEXT(confirmEraseText,
            "Les données suivantes seront effacées de cet appareil et de vos appareils "
            "synchronisés\u202F:")
TAVREL_TEXT(confirmEraseCaption,
            "Synchronisez d’abord vos autres appareils pour ne pas perdre leurs dernières "
            "modifications. Ils appliqueront l’effacement à leur prochaine synchronisation. Les "
            "sauvegardes et les exports déjà créés ne sont pas modifiés.")
TAVREL_TEXT(confirmEraseDanger, "Cette action est irréversible.")
TAVREL_TEXT(confirmEraseAction, "Effacer…")
TAVREL_TEXT(pinTitle, "Confirmez l’effacement")
TAVREL_TEXT(pinBody, "Saisissez votre code PIN pour effacer ces données.")
TAVREL_TEXT(pinField, "Code PIN à 6 chiffres")
TAVREL_TEXT(pinDelete, "Effacer le dernier chiffre")
TAVREL_TEXT(erasedTitle, "Données effacées")
TAVREL_TEXT(eraseFailed, "L’effacement a échoué.")
TAVREL_TEXT(profileToErase, "Profil de facturation")
TAVREL_TEXT(profileErased, "Profil de facturation effacé")

// The on-computer page.
TAVREL_TEXT(computerTitle, "Sur ordinateur")
TAVREL_TEXT(computerSubtitle,
            "Les analyses, la comptabilité et les exports sont disponibles dans Tavrel sur "
            "ordinateur.")
TAVREL_TEXT(computerFeaturesCard, "Disponible sur ordinateur")
TAVREL_TEXT(featureAnalytics, "Analyses")
TAVREL_TEXT(featureAnalyticsCaption,
            "Tableau de bord de l’activité, des finances et de la qualité, avec comparaison entre "
            "périodes.")
TAVREL_TEXT(featureAccounting, "Comptabilité")
TAVREL_TEXT(featureAccountingCaption,
            "Relevé d’honoraires par semaine, par mois ou par année, avec la redevance et les "
            "encaissements.")
TAVREL_TEXT(featureExports, "Exports")
TAVREL_TEXT(featureExportsCaption,
            "Journal, actes et statistiques au format Excel ou CSV, et rapport d’activité au "
            "format PDF.")
TAVREL_TEXT(pairCard, "Associer votre ordinateur")
TAVREL_TEXT(pairSubtitle,
            "Vos interventions s’affichent sur l’ordinateur une fois les deux appareils "
            "synchronisés.")
TAVREL_TEXT(pairStep1, "Installez Tavrel sur votre ordinateur.")
TAVREL_TEXT(pairStep2, "Sur cet appareil, ouvrez Réglages, puis touchez Ajouter un appareil.")
TAVREL_TEXT(pairStep3,
            "Sur l’ordinateur, choisissez «\u00A0J’ai déjà une clé de récupération\u00A0», puis "
            "scannez le QR code ou saisissez la clé.")
TAVREL_TEXT(pairStep4,
            "Activez la synchronisation sur les deux appareils, puis gardez Tavrel ouvert sur le "
            "même réseau.")
TAVREL_TEXT(openSettings, "Ouvrir Réglages")

#undef TAVREL_TEXT

}  // namespace tavrel::client::data_page::texts
