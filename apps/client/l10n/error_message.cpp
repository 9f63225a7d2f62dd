/*
 * Turns errors from the core, the secure store and file handling into French sentences for the
 * user. Overloads of `errorMessage` take the error apart: a call error is dispatched by the
 * alternative it holds, and a core error goes to a text with a number or to the fixed table.
 * Whatever has no text of its own ends in the generic message, so a caller always gets something
 * to show.
 */
#include "client/l10n/error_message.h"

#include "client/l10n/app_localizations.h"

namespace tavrel::client::errors {
namespace {

using bridge::CoreErrorCode;

// Maps codes whose text needs no value from the error. Without a default label, a compiler that
// warns on unhandled enumerators can point out a new code that still needs a decision here.
QString fixedText(CoreErrorCode code) {
  switch (code) {
    // Both codes share one text: for the user, either way the data cannot be reached.
    case CoreErrorCode::vaultMissing:
    case CoreErrorCode::storage:
      return QStringLiteral("Impossible d\u2019accéder aux données de cet appareil.");
    case CoreErrorCode::locked:
      return QStringLiteral("L\u2019app est verrouillée.");
    case CoreErrorCode::invalidPinFormat:
      // The digit count is part of the sentence, so it has to be changed by hand if the accepted
      // PIN format changes.
      return QStringLiteral("Le code PIN doit contenir 6 chiffres.");
    case CoreErrorCode::deviceSecretInvalid:
      return QStringLiteral(
          "Cet appareil ne peut plus être déverrouillé avec le code PIN. Utilisez votre clé de "
          "récupération.");
    case CoreErrorCode::biometricKeyRejected:
      return QStringLiteral(
          "Le déverrouillage biométrique a été désactivé. Saisissez votre code PIN, puis "
          "réactivez-le dans Réglages.");
    case CoreErrorCode::invalidRecoveryCode:
      return QStringLiteral("Clé de récupération non valide. Vérifiez chaque caractère.");
    case CoreErrorCode::recoveryCodeMismatch:
      // This text announces that local data will be deleted and replaced, so it must stay in step
      // with what happens after the user goes on.
      return QStringLiteral(
          "Cette clé appartient à un autre coffre. Les données enregistrées sur cet appareil "
          "seront supprimées, puis remplacées par celles du coffre.");
    case CoreErrorCode::recoveryCodeRetired:
      return QStringLiteral(
          "Cette clé de récupération a été remplacée. Utilisez la dernière clé de récupération de "
          "ce coffre.");
    case CoreErrorCode::notFound:
      return QStringLiteral("Cet élément n\u2019existe plus.");
    case CoreErrorCode::invalidDate:
      return QStringLiteral("Date non valide.");
    case CoreErrorCode::invalidAmount:
      return QStringLiteral("Montant non valide.");
    case CoreErrorCode::invalidDuration:
      // The bounds are written into the sentence and are not read from the error; they must match
      // the range the core accepts.
      return QStringLiteral("Durée non valide. Indiquez entre 1\u00A0min et 24\u00A0h.");
    case CoreErrorCode::templateNameRequired:
      return QStringLiteral("Donnez un nom au modèle.");
    case CoreErrorCode::catalogLabelRequired:
      return QStringLiteral("Saisissez un libellé.");
    case CoreErrorCode::catalogCodeRequired:
      return QStringLiteral("Saisissez le code de l\u2019acte.");
    case CoreErrorCode::catalogValueTooLong:
      return QStringLiteral("Ce texte est trop long.");
    case CoreErrorCode::catalogDuplicate:
      return QStringLiteral("Une valeur identique existe déjà.");
    case CoreErrorCode::catalogItemInUse:
      return QStringLiteral(
          "Cette valeur est utilisée. Archivez-la ou fusionnez-la avec une autre valeur.");
    case CoreErrorCode::catalogMergeInvalid:
      return QStringLiteral("Choisissez une autre valeur de la même liste.");
    case CoreErrorCode::erasedElsewhere:
      return QStringLiteral(
          "Un autre appareil a effacé des données. Attendez la fin de la synchronisation, puis "
          "réessayez.");
    case CoreErrorCode::invalidReferenceFile:
      return QStringLiteral(
          "Ce fichier n\u2019est pas une version lisible de la CCAM. Téléchargez l\u2019archive "
          "DBF officielle sur ameli.fr.");
    case CoreErrorCode::incompleteReferenceFile:
      return QStringLiteral(
          "Il manque des tables de la CCAM. Si la version est découpée en plusieurs archives, "
          "sélectionnez-les toutes.");
    case CoreErrorCode::referenceFileTooLarge:
      return QStringLiteral("Cette archive est trop volumineuse pour être une version de la CCAM.");
    case CoreErrorCode::outdatedReferenceFile:
      return QStringLiteral("Cette version de la CCAM est plus ancienne que celle utilisée.");
    case CoreErrorCode::invalidActCoding:
      return QStringLiteral("Cette cotation n\u2019est pas valide.");
    case CoreErrorCode::unsupportedBillingProfile:
      return QStringLiteral(
          "Cette combinaison de spécialité, de secteur et d\u2019option n\u2019existe pas.");
    case CoreErrorCode::invalidRelayUrl:
      return QStringLiteral("Adresse du serveur non valide.");
    case CoreErrorCode::insecureRelayUrl:
      return QStringLiteral(
          "Utilisez une adresse sécurisée (wss://). Les adresses ws:// ne sont acceptées que sur "
          "un réseau local.");
    case CoreErrorCode::invalidBackupFile:
      return QStringLiteral(
          "Ce fichier n\u2019est pas une sauvegarde valide, ou il est endommagé.");
    case CoreErrorCode::unsupportedBackupVersion:
      return QStringLiteral(
          "Cette sauvegarde provient d\u2019une version plus récente de l\u2019app. Mettez "
          "l\u2019app à jour, puis réessayez.");
    case CoreErrorCode::wrongBackupPassword:
      return QStringLiteral("Mot de passe incorrect.");
    case CoreErrorCode::backupPasswordTooShort:
      return QStringLiteral("Ce mot de passe est trop court.");
    case CoreErrorCode::desktopOnly:
      return QStringLiteral("Cette fonction est disponible sur ordinateur.");
    case CoreErrorCode::devicesAway:
      return QStringLiteral(
          "Certains de vos appareils ne sont pas connectés. Ouvrez Tavrel sur chacun d\u2019eux, "
          "sur le même réseau, puis réessayez.");
    case CoreErrorCode::eraseUnconfirmed:
      return QStringLiteral(
          "L\u2019effacement n\u2019a pas été confirmé par tous vos appareils. Gardez-les ouverts, "
          "puis réessayez.");
    // Codes without a fixed text leave the switch for the generic message. `wrongPin` and
    // `lockedOut` are listed to keep the switch complete; `errorMessage` handles them before
    // calling this function, because their texts need numbers.
    case CoreErrorCode::notInitialized:
    case CoreErrorCode::vaultAlreadyExists:
    case CoreErrorCode::invalidInput:
    case CoreErrorCode::internal:
    case CoreErrorCode::wrongPin:
    case CoreErrorCode::lockedOut:
      break;
  }
  return genericErrorMessage();
}

}  // namespace

QString genericErrorMessage() {
  return QStringLiteral("Une erreur s\u2019est produite. Réessayez.");
}

QString errorMessage(const bridge::CoreError& error) {
  switch (error.code()) {
    case CoreErrorCode::wrongPin:
      // A missing count becomes 0, which gives the bare "Code PIN incorrect." without a number of
      // attempts.
      return l10n::vaultWrongPin(error.attemptsLeft().value_or(0));
    case CoreErrorCode::lockedOut:
      // Without a delay from the core, the text falls back to the default so that it can still
      // name a waiting time.
      return l10n::vaultLockedOut(error.retryAfterSeconds().value_or(kDefaultLockOutSeconds));
    default:
      return fixedText(error.code());
  }
}

// Each `get_if` returns null unless the variant holds that type, so at most one branch applies;
// any other alternative gets the generic text.
QString errorMessage(const bridge::CallError& error) {
  if (const auto* core = std::get_if<bridge::CoreError>(&error)) return errorMessage(*core);
  if (const auto* store = std::get_if<bridge::SecureStoreError>(&error))
    return errorMessage(*store);
  return genericErrorMessage();
}

QString errorMessage(const bridge::SecureStoreError& error) {
  // Any failed check refused the step before it changed anything; of the
  // device secret's own failures, only a store that does not answer has a
  // text of its own (an emptied store is the core's deviceSecretInvalid).
  if (error.step == bridge::SecureStoreStep::check) {
    return QStringLiteral(
        "Le trousseau de clés de cet ordinateur ne répond pas\u202F: rien n\u2019a été créé ni "
        "remplacé. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
        "réessayez.");
  }
  // Both conditions are needed: a read that fails for another reason, or an unavailable store at
  // another step, gets the generic text.
  if (error.step == bridge::SecureStoreStep::read &&
      error.fault == bridge::SecureStoreFault::unavailable) {
    return QStringLiteral(
        "Le trousseau de clés de cet ordinateur ne répond pas\u202F: la clé de cet appareil ne "
        "peut pas être lue. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), "
        "puis réessayez.");
  }
  return genericErrorMessage();
}

QString errorMessage(const FileTooLarge& error) {
  // Integer division rounds down to whole units of 1,048,576 bytes: a limit of 26,214,400 bytes is
  // shown as 25, and one below a single unit as 0.
  return l10n::errorFileTooLarge(error.maxBytes / (1024 * 1024));
}

}  // namespace tavrel::client::errors

namespace tavrel::client::files {

// Only the size error carries a value worth showing, its limit; the other file errors share the
// generic text.
QString errorMessage(const FileError& error) {
  if (const auto* tooLarge = std::get_if<errors::FileTooLarge>(&error)) {
    return errors::errorMessage(*tooLarge);
  }
  return errors::genericErrorMessage();
}

}  // namespace tavrel::client::files
