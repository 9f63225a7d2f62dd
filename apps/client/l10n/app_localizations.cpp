/*
 * Builds the French texts of the shell, vault and settings, each call returning a fresh QString
 * with no shared state. Fixed texts are plain literals, while texts with a value join literals
 * around it or choose a whole sentence by count. The biometric texts pass one complete wording per
 * kind to `selectBiometric`, so grammar and articles can differ between kinds.
 */
#include "client/l10n/app_localizations.h"

namespace tavrel::client::l10n {

QString startupErrorTitle() { return QStringLiteral("Impossible de démarrer Tavrel"); }

QString startupErrorNote() {
  // Adjacent literals join with nothing between them, so each piece must carry its own trailing
  // space.
  return QStringLiteral(
      "Les données de l\u2019app sont inaccessibles. Vérifiez qu\u2019aucune autre fenêtre de "
      "Tavrel n\u2019est ouverte, puis relancez l\u2019app.");
}

QString navLock() { return QStringLiteral("Verrouiller"); }
// The wordmark comes in two parts so that the second can be styled differently; joined without a
// space they read "Tavrel".
QString brandWordmarkLead() { return QStringLiteral("Tav"); }
QString brandWordmarkEmphasis() { return QStringLiteral("rel"); }
QString navMore() { return QStringLiteral("Plus"); }
QString navSettings() { return QStringLiteral("Réglages"); }

QString sectionProcedureLog() { return QStringLiteral("Journal des interventions"); }
QString sectionAccounting() { return QStringLiteral("Suivi comptable"); }
QString sectionReference() { return QStringLiteral("Docs & configuration"); }
QString navJournal() { return QStringLiteral("Journal"); }
QString navTodo() { return QStringLiteral("À traiter"); }
QString navAnalytics() { return QStringLiteral("Analyses"); }
QString navAccounting() { return QStringLiteral("Comptabilité"); }
QString navCollection() { return QStringLiteral("Encaissements"); }
QString navCompliance() { return QStringLiteral("Suivi tarifaire"); }
QString navCcam() { return QStringLiteral("CCAM"); }
QString navCatalogs() { return QStringLiteral("Référentiels"); }
QString navExport() { return QStringLiteral("Mes données"); }
QString navComputer() { return QStringLiteral("Sur ordinateur"); }

QString syncConnectedSyncing() { return QStringLiteral("Synchronisation\u2026"); }
QString syncConnected() { return QStringLiteral("Synchronisé"); }
// Unlike the plain searching text, this one says that the device is waiting for another one, not
// that data is moving.
QString syncSearchingSyncing() { return QStringLiteral("En attente d\u2019un autre appareil"); }
QString syncSearching() { return QStringLiteral("Recherche de vos appareils\u2026"); }
QString syncIncompatible() { return QStringLiteral("Mise à jour requise"); }
QString syncRemoved() { return QStringLiteral("Appareil retiré"); }
QString syncKeyRenewed() { return QStringLiteral("Clé renouvelée sur un autre appareil"); }
QString syncDisabled() { return QStringLiteral("Synchronisation désactivée"); }
QString syncUnsavedChanges() { return QStringLiteral("Modifications non enregistrées"); }
QString syncUnsavedChangesHint() {
  return QStringLiteral("Libérez de l\u2019espace disque sur cet appareil");
}

// Zero has a sentence of its own and one is singular, so the number is only inserted for the rest:
// 3 gives "3 appareils connectés".
QString syncPeers(qint64 count) {
  if (count == 0) return QStringLiteral("Aucun autre appareil connecté");
  if (count == 1) return QStringLiteral("1 appareil connecté");
  return QString::number(count) + QStringLiteral(" appareils connectés");
}

QString syncLastSynced(const QString& time) {
  // U+202F is the narrow no-break space French puts before a colon; it keeps the colon from
  // wrapping onto a line alone. `time` is appended as it comes, already formatted.
  return QStringLiteral("Dernière synchronisation\u202F: ") + time;
}

QString vaultWrongPin(qint64 attemptsLeft) {
  // Zero drops the sentence about remaining attempts. `errors::errorMessage` also passes 0 when
  // the core gives no count, so this text must not claim that none are left.
  if (attemptsLeft == 0) return QStringLiteral("Code PIN incorrect.");
  if (attemptsLeft == 1) {
    return QStringLiteral(
        "Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire.");
  }
  // Reached with 2 or more: 4 gives "Il vous reste 4 tentatives avant un blocage temporaire."
  return QStringLiteral("Code PIN incorrect. Il vous reste ") + QString::number(attemptsLeft) +
         QStringLiteral(" tentatives avant un blocage temporaire.");
}

QString vaultLockedOut(qint64 seconds) {
  return QStringLiteral("Trop de tentatives. Réessayez dans ") + QString::number(seconds) +
         QStringLiteral("\u00A0s.");
}

// Takes whole megabytes; the caller converts from bytes first.
QString errorFileTooLarge(qint64 maxMegabytes) {
  return QStringLiteral("Ce fichier est trop volumineux. Taille maximale\u202F: ") +
         QString::number(maxMegabytes) + QStringLiteral(" Mo.");
}

}  // namespace tavrel::client::l10n

namespace tavrel::client::l10n {

// The wordings go in a fixed order, here and in the other biometric texts: Face ID, Touch ID,
// fingerprint, then the generic one. Swapping two would still compile and name the wrong sensor.
QString vaultBiometricUnlock(const QString& kind) {
  return selectBiometric(kind, QStringLiteral("Déverrouiller avec Face ID"),
                         QStringLiteral("Déverrouiller avec Touch ID"),
                         QStringLiteral("Déverrouiller avec l\u2019empreinte digitale"),
                         QStringLiteral("Déverrouiller avec la biométrie"));
}

QString vaultBiometricUnavailable(const QString& kind) {
  return selectBiometric(
      kind, QStringLiteral("Face ID n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral("Touch ID n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral(
          "L\u2019empreinte digitale n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral("La biométrie n\u2019est pas disponible. Saisissez votre code PIN."));
}

QString vaultBiometricInvalidated(const QString& kind) {
  // The shared ending starts with a space and agrees in the masculine with "Le déverrouillage", so
  // each beginning must keep that subject.
  const QString tail = QStringLiteral(
      " a été désactivé. Saisissez votre code PIN, puis réactivez-le dans Réglages.");
  return selectBiometric(kind, QStringLiteral("Le déverrouillage avec Face ID") + tail,
                         QStringLiteral("Le déverrouillage avec Touch ID") + tail,
                         QStringLiteral("Le déverrouillage avec l\u2019empreinte digitale") + tail,
                         QStringLiteral("Le déverrouillage biométrique") + tail);
}

QString vaultBiometricLockedOut(const QString& kind) {
  return selectBiometric(
      kind, QStringLiteral("Trop de tentatives avec Face ID. Saisissez votre code PIN."),
      QStringLiteral("Trop de tentatives avec Touch ID. Saisissez votre code PIN."),
      QStringLiteral(
          "Trop de tentatives avec l\u2019empreinte digitale. Saisissez votre code PIN."),
      QStringLiteral("Trop de tentatives. Saisissez votre code PIN."));
}

QString settingsRemoveDeviceBody(const QString& device) {
  // The device name goes between guillemets with no-break spaces inside, so neither mark can be
  // separated from the name by a line break.
  return QStringLiteral("«\u00A0") + device +
         QStringLiteral(
             "\u00A0» ne sera plus synchronisé, ce qui libère une place pour un autre appareil. "
             "Les données qu\u2019il contient ne sont pas effacées.");
}

// Also serves as the reason line of the system prompt built by `biometricEnablePrompt`.
QString settingsBiometricReason(const QString& kind) {
  return selectBiometric(kind, QStringLiteral("Activer le déverrouillage avec Face ID"),
                         QStringLiteral("Activer le déverrouillage avec Touch ID"),
                         QStringLiteral("Activer le déverrouillage avec l\u2019empreinte digitale"),
                         QStringLiteral("Activer le déverrouillage biométrique"));
}

QString settingsBiometricEnableFailed(const QString& kind) {
  return selectBiometric(
      kind, QStringLiteral("Impossible d\u2019activer le déverrouillage avec Face ID. Réessayez."),
      QStringLiteral("Impossible d\u2019activer le déverrouillage avec Touch ID. Réessayez."),
      QStringLiteral("Impossible d\u2019activer le déverrouillage avec l\u2019empreinte "
                     "digitale. Réessayez."),
      QStringLiteral("Impossible d\u2019activer le déverrouillage biométrique. Réessayez."));
}

// The wording follows the platform's own terms: "réglages" for Face ID and Touch ID, "paramètres"
// for the other two. The fingerprint text asks to enrol a finger instead of configuring a feature.
QString settingsBiometricNotEnrolled(const QString& kind) {
  return selectBiometric(
      kind, QStringLiteral("Configurez d\u2019abord Face ID dans les réglages de l\u2019appareil."),
      QStringLiteral("Configurez d\u2019abord Touch ID dans les réglages de l\u2019appareil."),
      QStringLiteral("Enregistrez d\u2019abord une empreinte digitale dans les paramètres de "
                     "l\u2019appareil."),
      QStringLiteral("Configurez d\u2019abord le déverrouillage biométrique dans les paramètres "
                     "de l\u2019appareil."));
}

// The number is written once and put in both forms, and `plural` picks one by the count: 5 gives
// "5 minutes".
QString settingsAutoLockMinutes(qint64 minutes) {
  const QString n = plainInteger(minutes);
  return plural(minutes, n + QStringLiteral(" minute"), n + QStringLiteral(" minutes"));
}

QString settingsAutoLockSeconds(qint64 seconds) {
  const QString n = plainInteger(seconds);
  return plural(seconds, n + QStringLiteral(" seconde"), n + QStringLiteral(" secondes"));
}

// Adds the full stop of a numbered list: step 2 gives "2."
QString onComputerPairStepNumber(qint64 step) { return plainInteger(step) + u'.'; }

}  // namespace tavrel::client::l10n
