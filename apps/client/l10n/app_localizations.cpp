#include "app_localizations.h"

namespace tavrel::client::l10n {

QString startupErrorTitle() { return QStringLiteral("Impossible de démarrer Tavrel"); }

QString startupErrorNote() {
  return QStringLiteral(
      "Les données de l\u2019app sont inaccessibles. Vérifiez qu\u2019aucune autre fenêtre de "
      "Tavrel n\u2019est ouverte, puis relancez l\u2019app.");
}

QString navLock() { return QStringLiteral("Verrouiller"); }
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
QString syncSearchingSyncing() { return QStringLiteral("En attente d\u2019un autre appareil"); }
QString syncSearching() { return QStringLiteral("Recherche de vos appareils\u2026"); }
QString syncIncompatible() { return QStringLiteral("Mise à jour requise"); }
QString syncRemoved() { return QStringLiteral("Appareil retiré"); }
QString syncKeyRenewed() { return QStringLiteral("Clé renouvelée sur un autre appareil"); }
QString syncDisabled() { return QStringLiteral("Synchronisation désactivée"); }

QString syncPeers(qint64 count) {
  if (count == 0) return QStringLiteral("Aucun autre appareil connecté");
  if (count == 1) return QStringLiteral("1 appareil connecté");
  return QString::number(count) + QStringLiteral(" appareils connectés");
}

QString syncLastSynced(const QString& time) {
  return QStringLiteral("Dernière synchronisation\u202F: ") + time;
}

QString vaultWrongPin(qint64 attemptsLeft) {
  if (attemptsLeft == 0) return QStringLiteral("Code PIN incorrect.");
  if (attemptsLeft == 1) {
    return QStringLiteral(
        "Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire.");
  }
  return QStringLiteral("Code PIN incorrect. Il vous reste ") + QString::number(attemptsLeft) +
         QStringLiteral(" tentatives avant un blocage temporaire.");
}

QString vaultLockedOut(qint64 seconds) {
  return QStringLiteral("Trop de tentatives. Réessayez dans ") + QString::number(seconds) +
         QStringLiteral("\u00A0s.");
}

QString errorFileTooLarge(qint64 maxMegabytes) {
  return QStringLiteral("Ce fichier est trop volumineux. Taille maximale\u202F: ") +
         QString::number(maxMegabytes) + QStringLiteral(" Mo.");
}

}  // namespace tavrel::client::l10n
