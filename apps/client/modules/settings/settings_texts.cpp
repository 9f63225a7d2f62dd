/*
 * Defines the settings page's wording as functions that take nothing, keep no state and return a
 * QString by value. QStringLiteral lays the characters out at compile time, so a call neither
 * parses nor translates anything. SettingsSyncState uses some of the results for its messages and
 * guidance, and the SettingsTexts wrappers hand the same strings to QML, so an edit here reaches
 * both.
 */
#include "client/modules/settings/settings_texts.h"

namespace tavrel::client::settings::texts {

QString pageTitle() { return QStringLiteral("Réglages"); }
// Same words as thisDeviceBadge, but a separate function, so one can change without the other.
QString thisDevice() { return QStringLiteral("Cet appareil"); }
QString deviceName() { return QStringLiteral("Nom de l’appareil"); }
QString save() { return QStringLiteral("Enregistrer"); }
// SettingsSyncState shows this after a rename as well as after a sync save, so the wording has to
// suit both.
QString saved() { return QStringLiteral("Réglages enregistrés"); }
QString appearance() { return QStringLiteral("Apparence"); }
QString theme() { return QStringLiteral("Thème"); }
QString themeLight() { return QStringLiteral("Clair"); }
QString themeDark() { return QStringLiteral("Sombre"); }
QString themeSystem() { return QStringLiteral("Système"); }
QString zoom() { return QStringLiteral("Zoom"); }
QString sync() { return QStringLiteral("Synchronisation"); }
// The compiler joins adjacent literals with nothing between them, so the space that ends a piece
// is part of the text: without it "même " and "réseau" would read "mêmeréseau".
QString syncDescription() {
  return QStringLiteral(
      "Vos appareils se synchronisent directement entre eux lorsque Tavrel est ouvert sur le même "
      "réseau. Les données sont chiffrées de bout en bout et ne passent par aucun serveur.");
}
QString syncSwitch() { return QStringLiteral("Synchroniser mes appareils"); }
QString syncNow() { return QStringLiteral("Synchroniser maintenant"); }
// Tells the user to enter the new key, the step that enterNewKey labels, so both should keep the
// term "nouvelle clé".
QString keyRenewedNotice() {
  return QStringLiteral(
      "La clé de récupération a été renouvelée sur un autre appareil. Saisissez la nouvelle clé "
      "pour reprendre la synchronisation.");
}
QString enterNewKey() { return QStringLiteral("Saisir la nouvelle clé"); }
// The order of the steps matters to the reader: reset first, then pair again. The verb is the one
// used in resetEllipsis.
QString deviceRemovedNotice() {
  return QStringLiteral(
      "Cet appareil a été retiré. Pour le synchroniser de nouveau, réinitialisez-le, puis "
      "associez-le.");
}
QString resetEllipsis() { return QStringLiteral("Réinitialiser…"); }
// guidanceText returns this for GuidanceWarning, that is, when a search is under way and LanSync
// reports itself unavailable.
QString discoveryUnavailable() {
  return QStringLiteral(
      "Tavrel ne peut pas rechercher vos appareils sur le réseau local. Vérifiez qu’il y est "
      "autorisé dans les réglages de cet appareil.");
}
// The ordinary case of a search: guidanceText returns this when LanSync is absent or does not
// report itself unavailable.
QString openOnOtherDevice() {
  return QStringLiteral("Ouvrez Tavrel sur un autre de vos appareils, connecté au même réseau.");
}
QString about() { return QStringLiteral("À propos"); }
// The number is part of the literal and is not read from the build, so a new release needs it
// edited here.
QString version() { return QStringLiteral("Tavrel · Version 1.0.0"); }
QString linkedDevices() { return QStringLiteral("Appareils associés"); }
QString addDevice() { return QStringLiteral("Ajouter un appareil"); }
QString thisDeviceBadge() { return QStringLiteral("Cet appareil"); }
QString remove() { return QStringLiteral("Retirer"); }
QString connected() { return QStringLiteral("Connecté"); }
QString removed() { return QStringLiteral("Appareil retiré"); }
// Reports two results in one sentence: the removal succeeded and the renewal did not. The plain
// text of removed() would hide the second.
QString removedKeyNotRenewed() {
  return QStringLiteral("Appareil retiré, mais la clé de récupération n’a pas été renouvelée.");
}
QString removeTitle() { return QStringLiteral("Retirer cet appareil ?"); }
QString renewToo() { return QStringLiteral("Renouveler aussi la clé de récupération"); }
// Gives the cost along with the advice: the new key must be typed in on the other devices, as
// renewBody also says.
QString renewTooHint() {
  return QStringLiteral(
      "Recommandé si l’appareil est perdu ou volé. Vous devrez saisir la nouvelle clé sur vos "
      "autres appareils.");
}
QString cancel() { return QStringLiteral("Annuler"); }
QString pairingTitle() { return QStringLiteral("Ajouter un appareil"); }
// Quotes a choice as the new device words it. If that label changes, the quotation has to follow,
// or the user looks for words that are not on the screen.
QString pairingBody() {
  return QStringLiteral(
      "Sur le nouvel appareil, choisissez « J’ai déjà une clé de récupération », puis scannez ce "
      "QR code ou saisissez la clé.");
}
QString pairingWarning() {
  return QStringLiteral("Ne partagez jamais ce code. Il donne accès à toutes vos données.");
}
QString close() { return QStringLiteral("Fermer"); }
QString renewedKeyTitle() { return QStringLiteral("Saisissez la nouvelle clé de récupération"); }
// "ses Réglages" refers to the page by the name in pageTitle, so a new page title needs a change
// here too. The last sentence prepares the user for the lock that follows an adoption.
QString renewedKeyBody() {
  return QStringLiteral(
      "Elle a été affichée sur l’appareil où la clé a été renouvelée. Vous la retrouvez aussi dans "
      "ses Réglages. L’app se verrouille ensuite.");
}
QString recoveryKeyHint() { return QStringLiteral("Clé de récupération"); }
QString continueLabel() { return QStringLiteral("Continuer"); }
QString notNewKey() { return QStringLiteral("Cette clé n’est pas la nouvelle clé de ce coffre."); }
QString security() { return QStringLiteral("Sécurité"); }
QString autoLock() { return QStringLiteral("Verrouillage automatique"); }
QString autoLockNever() { return QStringLiteral("Jamais"); }
// Stands in for autoLockHint when no delay is chosen, since that sentence promises a lock after
// inactivity.
QString autoLockNeverHint() {
  return QStringLiteral("L’app ne se verrouille pas automatiquement.");
}
QString autoLockHint() {
  return QStringLiteral("L’app se verrouille après la durée d’inactivité choisie.");
}
QString biometricHint() {
  return QStringLiteral("Votre code PIN reste demandé pour les actions sensibles.");
}
QString showRecovery() { return QStringLiteral("Afficher la clé de récupération"); }
QString renewRecovery() { return QStringLiteral("Renouveler la clé de récupération"); }
QString changePin() { return QStringLiteral("Modifier le code PIN"); }
QString lockNow() { return QStringLiteral("Verrouiller maintenant"); }
QString pinTitle() { return QStringLiteral("Confirmez votre identité"); }
QString pinBody() { return QStringLiteral("Saisissez votre code PIN pour continuer."); }
// The length 6 is written into this text and into newPinBody. Neither takes it from a constant, so
// another PIN length means editing both.
QString pinLabel() { return QStringLiteral("Code PIN à 6 chiffres"); }
QString deleteDigit() { return QStringLiteral("Effacer le dernier chiffre"); }
QString recoveryTitle() { return QStringLiteral("Votre clé de récupération"); }
QString recoveryBody() {
  return QStringLiteral(
      "Cette clé permet de restaurer vos données si vous oubliez votre code PIN, et d’ajouter un "
      "appareil. Conservez-la hors ligne, en lieu sûr. Toute personne qui la possède peut lire vos "
      "données.");
}
QString renewTitle() { return QStringLiteral("Renouveler la clé de récupération ?"); }
QString renewBody() {
  return QStringLiteral(
      "Une nouvelle clé remplace l’actuelle, qui ne fonctionnera plus. Vous devrez la saisir sur "
      "vos autres appareils pour qu’ils se synchronisent de nouveau.");
}
QString renew() { return QStringLiteral("Renouveler"); }
QString renewedTitle() { return QStringLiteral("Votre nouvelle clé de récupération"); }
// Worded for after the renewal, when the old key can be destroyed, whereas renewBody is worded for
// before it, when the user can still cancel.
QString renewedBody() {
  return QStringLiteral(
      "Notez cette clé et détruisez l’ancienne. Elle vous sera demandée sur vos autres appareils. "
      "L’app se verrouille ensuite.");
}
QString keyNoted() { return QStringLiteral("J’ai noté la clé"); }
QString currentPinTitle() { return QStringLiteral("Code PIN actuel"); }
QString newPinTitle() { return QStringLiteral("Nouveau code PIN"); }
QString newPinBody() {
  return QStringLiteral("Ce code à 6 chiffres déverrouille l’app sur cet appareil.");
}
QString confirmPinTitle() { return QStringLiteral("Confirmez le nouveau code PIN"); }
QString pinMismatch() { return QStringLiteral("Les codes PIN ne correspondent pas. Recommencez."); }
QString pinChanged() { return QStringLiteral("Code PIN modifié"); }
QString reset() { return QStringLiteral("Réinitialisation"); }
QString resetTitle() { return QStringLiteral("Réinitialiser cet appareil"); }
QString resetDescription() {
  return QStringLiteral(
      "Efface les données, le code PIN et les réglages de cet appareil. Vos autres appareils ne "
      "changent pas.");
}
QString eraseTitle() { return QStringLiteral("Effacer les données de tous les appareils"); }
QString eraseDescription() {
  return QStringLiteral(
      "Efface toutes les données de cet appareil et de vos autres appareils, puis réinitialise cet "
      "appareil. Tous vos appareils doivent être ouverts et connectés.");
}
QString eraseButton() { return QStringLiteral("Tout effacer…"); }
// This is resetTitle turned into a question. The two are separate literals, so a rewording has to
// be made twice; eraseTitle and eraseConfirmTitle pair up in the same way.
QString resetConfirmTitle() { return QStringLiteral("Réinitialiser cet appareil ?"); }
QString eraseConfirmTitle() {
  return QStringLiteral("Effacer les données de tous les appareils ?");
}
QString resetConfirmMessage() {
  return QStringLiteral(
      "Les données, le code PIN et les réglages de cet appareil sont effacés. Vos autres appareils "
      "ne changent pas.");
}
// Goes further than eraseDescription: the other devices must stay open and connected until the
// end, not just at the start.
QString eraseConfirmMessage() {
  return QStringLiteral(
      "Toutes les données sont effacées de cet appareil et de vos autres appareils, qui doivent "
      "rester ouverts et connectés jusqu’à la fin. Cet appareil est ensuite réinitialisé.");
}
// States as a fact that some changes have not reached the other devices, so it is true just while
// changes are pending. resetWarning is worded as a condition and holds without that knowledge.
QString resetWarningSyncing() {
  return QStringLiteral(
      "Des modifications de cet appareil n’ont pas encore atteint vos autres appareils. Elles "
      "seront perdues.");
}
QString resetWarning() {
  return QStringLiteral("Sans autre appareil ni sauvegarde, vos données seront perdues.");
}
QString eraseWarning() {
  return QStringLiteral(
      "Seuls vos sauvegardes et vos exports déjà créés conserveront ces données.");
}
// Names neither the reset nor the erasure, so the sentence fits both.
QString irreversible() { return QStringLiteral("J’ai compris que cette action est irréversible"); }
QString resetPinTitle() { return QStringLiteral("Confirmez la réinitialisation"); }
QString erasePinTitle() { return QStringLiteral("Confirmez l’effacement"); }
QString resetPinBody() {
  return QStringLiteral("Saisissez votre code PIN pour réinitialiser cet appareil.");
}
QString erasePinBody() { return QStringLiteral("Saisissez votre code PIN pour tout effacer."); }
// Also gives the way out for a device no longer in use: taking it off the list, the action that
// remove() labels.
QString eraseNeedsAll() {
  return QStringLiteral(
      "Pour effacer les données de tous les appareils, chacun doit être ouvert et connecté. Si un "
      "appareil n’est plus utilisé, retirez-le d’abord de la liste.");
}

}  // namespace tavrel::client::settings::texts
