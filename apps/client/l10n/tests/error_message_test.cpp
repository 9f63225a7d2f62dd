// Every core error code's sentence, the two that take a counter, the secure
// store's failures, the file limit, and what anything else shows. U+00A0, U+202F and U+2019 are
// written as escapes, so each case is checked by code point.
#include "client/l10n/error_message.h"

#include <gtest/gtest.h>

namespace tavrel::client::errors {
namespace {

using bridge::CoreError;
using bridge::CoreErrorCode;

// The fallback sentence. Several core codes expect it, as do three kinds of call error that carry
// no code and some secure store failures. The accented letters stand in the source as UTF-8, which
// is why each expected text goes through QString::fromUtf8 before it is compared.
const char kGeneric[] = "Une erreur s\u2019est produite. Réessayez.";
// Shared by vaultMissing and storage: both codes tell the user the same thing, that the data on
// this device cannot be reached.
const char kNoAccess[] = "Impossible d\u2019accéder aux données de cet appareil.";

// Wraps a code and its optional counters the way a failed call delivers them. The detail text is a
// marker: the tests compare whole strings, so a sentence that let "secret detail" through to the
// screen would fail every case. The attempts come before the seconds, and a counter left out is
// std::nullopt, not 0.
QString of(CoreErrorCode code, std::optional<uint32_t> attempts = std::nullopt,
           std::optional<uint32_t> seconds = std::nullopt) {
  return errorMessage(
      bridge::CallError(CoreError(code, attempts, seconds, QStringLiteral("secret detail"))));
}

// Each code is sent without counters, so this table also fixes what the two counting codes say
// when no number comes with them: wrongPin keeps only its first sentence, and lockedOut still
// names a wait, of 30 seconds.
TEST(ErrorMessageTest, EveryCodeHasItsSentence) {
  const struct {
    CoreErrorCode code;
    const char* text;
  } cases[] = {
      {CoreErrorCode::notInitialized, kGeneric},
      {CoreErrorCode::vaultMissing, kNoAccess},
      {CoreErrorCode::vaultAlreadyExists, kGeneric},
      {CoreErrorCode::locked, "L\u2019app est verrouillée."},
      {CoreErrorCode::invalidPinFormat, "Le code PIN doit contenir 6 chiffres."},
      {CoreErrorCode::wrongPin, "Code PIN incorrect."},
      {CoreErrorCode::lockedOut, "Trop de tentatives. Réessayez dans 30\u00A0s."},
      {CoreErrorCode::deviceSecretInvalid,
       "Cet appareil ne peut plus être déverrouillé avec le code PIN. Utilisez votre clé de "
       "récupération."},
      {CoreErrorCode::biometricKeyRejected,
       "Le déverrouillage biométrique a été désactivé. Saisissez votre code PIN, puis "
       "réactivez-le dans Réglages."},
      {CoreErrorCode::invalidRecoveryCode,
       "Clé de récupération non valide. Vérifiez chaque caractère."},
      {CoreErrorCode::recoveryCodeMismatch,
       "Cette clé appartient à un autre coffre. Les données enregistrées sur cet appareil seront "
       "supprimées, puis remplacées par celles du coffre."},
      {CoreErrorCode::notFound, "Cet élément n\u2019existe plus."},
      {CoreErrorCode::invalidInput, kGeneric},
      {CoreErrorCode::invalidDate, "Date non valide."},
      {CoreErrorCode::invalidAmount, "Montant non valide."},
      {CoreErrorCode::invalidDuration, "Durée non valide. Indiquez entre 1\u00A0min et 24\u00A0h."},
      {CoreErrorCode::templateNameRequired, "Donnez un nom au modèle."},
      {CoreErrorCode::catalogLabelRequired, "Saisissez un libellé."},
      {CoreErrorCode::catalogCodeRequired, "Saisissez le code de l\u2019acte."},
      {CoreErrorCode::catalogValueTooLong, "Ce texte est trop long."},
      {CoreErrorCode::catalogDuplicate, "Une valeur identique existe déjà."},
      {CoreErrorCode::catalogItemInUse,
       "Cette valeur est utilisée. Archivez-la ou fusionnez-la avec une autre valeur."},
      {CoreErrorCode::catalogMergeInvalid, "Choisissez une autre valeur de la même liste."},
      {CoreErrorCode::erasedElsewhere,
       "Un autre appareil a effacé des données. Attendez la fin de la synchronisation, puis "
       "réessayez."},
      {CoreErrorCode::invalidReferenceFile,
       "Ce fichier n\u2019est pas une version lisible de la CCAM. Téléchargez l\u2019archive DBF "
       "officielle sur ameli.fr."},
      {CoreErrorCode::incompleteReferenceFile,
       "Il manque des tables de la CCAM. Si la version est découpée en plusieurs archives, "
       "sélectionnez-les toutes."},
      {CoreErrorCode::referenceFileTooLarge,
       "Cette archive est trop volumineuse pour être une version de la CCAM."},
      {CoreErrorCode::outdatedReferenceFile,
       "Cette version de la CCAM est plus ancienne que celle utilisée."},
      {CoreErrorCode::invalidActCoding, "Cette cotation n\u2019est pas valide."},
      {CoreErrorCode::unsupportedBillingProfile,
       "Cette combinaison de spécialité, de secteur et d\u2019option n\u2019existe pas."},
      {CoreErrorCode::invalidRelayUrl, "Adresse du serveur non valide."},
      {CoreErrorCode::insecureRelayUrl,
       "Utilisez une adresse sécurisée (wss://). Les adresses ws:// ne sont acceptées que sur un "
       "réseau local."},
      {CoreErrorCode::invalidBackupFile,
       "Ce fichier n\u2019est pas une sauvegarde valide, ou il est endommagé."},
      {CoreErrorCode::unsupportedBackupVersion,
       "Cette sauvegarde provient d\u2019une version plus récente de l\u2019app. Mettez l\u2019app "
       "à jour, puis réessayez."},
      {CoreErrorCode::wrongBackupPassword, "Mot de passe incorrect."},
      {CoreErrorCode::backupPasswordTooShort, "Ce mot de passe est trop court."},
      {CoreErrorCode::desktopOnly, "Cette fonction est disponible sur ordinateur."},
      {CoreErrorCode::devicesAway,
       "Certains de vos appareils ne sont pas connectés. Ouvrez Tavrel sur chacun d\u2019eux, sur "
       "le même réseau, puis réessayez."},
      {CoreErrorCode::eraseUnconfirmed,
       "L\u2019effacement n\u2019a pas été confirmé par tous vos appareils. Gardez-les ouverts, "
       "puis réessayez."},
      {CoreErrorCode::storage, kNoAccess},
      {CoreErrorCode::internal, kGeneric},
      {CoreErrorCode::recoveryCodeRetired,
       "Cette clé de récupération a été remplacée. Utilisez la dernière clé de récupération de ce "
       "coffre."},
  };
  // Counts the rows of the table above, so adding or removing a row means changing this number
  // too. It guards against a row being lost in an edit, which the loop below could not notice.
  EXPECT_EQ(std::size(cases), 42u);
  for (const auto& c : cases) {
    // The code's name is printed on failure because several rows expect the same sentence, and the
    // text alone would not tell them apart.
    EXPECT_EQ(of(c.code), QString::fromUtf8(c.text)) << bridge::nameOf(c.code).toStdString();
  }
}

// The number of attempts chooses the wording. 0 reads exactly like no counter at all, since there
// is nothing left to announce; 1 takes the singular "tentative" and 2 the plural. The lock-out
// wait stays in seconds however long it is: 3600 is shown as such, neither turned into an hour nor
// given a thousands separator.
TEST(ErrorMessageTest, TheCountersOfThePinAndTheLockOut) {
  const struct {
    CoreErrorCode code;
    // Each row fills just one of the two, the one its code uses, and leaves the other empty.
    std::optional<uint32_t> attempts, seconds;
    const char* text;
  } cases[] = {
      {CoreErrorCode::wrongPin, 0u, std::nullopt, "Code PIN incorrect."},
      {CoreErrorCode::wrongPin, 1u, std::nullopt,
       "Code PIN incorrect. Il vous reste 1 tentative avant un blocage temporaire."},
      {CoreErrorCode::wrongPin, 2u, std::nullopt,
       "Code PIN incorrect. Il vous reste 2 tentatives avant un blocage temporaire."},
      {CoreErrorCode::lockedOut, std::nullopt, 45u,
       "Trop de tentatives. Réessayez dans 45\u00A0s."},
      {CoreErrorCode::lockedOut, std::nullopt, 3600u,
       "Trop de tentatives. Réessayez dans 3600\u00A0s."},  // no grouping
  };
  for (const auto& c : cases)
    EXPECT_EQ(of(c.code, c.attempts, c.seconds), QString::fromUtf8(c.text));
}

// The limit arrives in bytes and is shown in whole units of 1048576 bytes, rounded down: 20971520
// / 1048576 = 20 and 67108864 / 1048576 = 64, while 1048575, one byte short of a unit, shows 0. A
// change to rounding up or to the nearest unit would break the middle row.
TEST(ErrorMessageTest, TheFileLimitAndEverythingElse) {
  const struct {
    int64_t maxBytes;
    const char* text;
  } files[] = {
      {20971520, "Ce fichier est trop volumineux. Taille maximale\u202F: 20 Mo."},
      {1048575, "Ce fichier est trop volumineux. Taille maximale\u202F: 0 Mo."},
      {67108864, "Ce fichier est trop volumineux. Taille maximale\u202F: 64 Mo."},
  };
  // FileTooLarge is handed to errorMessage directly, not inside a bridge::CallError as the other
  // errors here are.
  for (const auto& f : files)
    EXPECT_EQ(errorMessage(FileTooLarge{f.maxBytes}), QString::fromUtf8(f.text));
  // This and the next two checks cover call errors without a CoreErrorCode. Each carries a text of
  // its own, and the exact comparison with kGeneric proves that this text is not shown.
  EXPECT_EQ(errorMessage(bridge::CallError(bridge::CoreFailure{QStringLiteral("boom")})),
            QString::fromUtf8(kGeneric));
  EXPECT_EQ(errorMessage(bridge::CallError(bridge::StateError{QStringLiteral("not ready")})),
            QString::fromUtf8(kGeneric));
  EXPECT_EQ(errorMessage(bridge::CallError(bridge::CoreMessageError{QStringLiteral("x")})),
            QString::fromUtf8(kGeneric));
}

// The sentence depends on the fault and the step together. A failed check gives the same answer
// for both faults; a failed read names the keyring only when the store is unavailable, and is
// generic otherwise. Write and remove are generic even when the store is unavailable.
TEST(ErrorMessageTest, ASecureStoreThatDoesNotAnswer) {
  using bridge::SecureStoreFault;
  using bridge::SecureStoreStep;
  // Expected for the check step: it can promise that nothing was created or replaced.
  const char kNothingChanged[] =
      "Le trousseau de clés de cet ordinateur ne répond pas\u202F: rien n\u2019a été créé ni "
      "remplacé. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
      "réessayez.";
  // Expected for an unavailable store at the read step. It differs from the sentence above only in
  // its middle part, which says that the device's key cannot be read; the advice to open a session
  // with a keyring is the same.
  const char kCannotRead[] =
      "Le trousseau de clés de cet ordinateur ne répond pas\u202F: la clé de cet appareil ne peut "
      "pas être lue. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
      "réessayez.";
  const struct {
    SecureStoreFault fault;
    SecureStoreStep step;
    const char* text;
  } cases[] = {
      // A failed check refused the step, whatever its kind.
      {SecureStoreFault::unavailable, SecureStoreStep::check, kNothingChanged},
      {SecureStoreFault::other, SecureStoreStep::check, kNothingChanged},
      {SecureStoreFault::unavailable, SecureStoreStep::read, kCannotRead},
      {SecureStoreFault::other, SecureStoreStep::read, kGeneric},
      {SecureStoreFault::unavailable, SecureStoreStep::write, kGeneric},
      {SecureStoreFault::unavailable, SecureStoreStep::remove, kGeneric},
  };
  for (const auto& c : cases) {
    // The third field stands for a technical detail from the platform. As with the core errors,
    // equality with the whole sentence shows that it stays out of the message.
    const QString shown = errorMessage(bridge::CallError(
        bridge::SecureStoreError{c.fault, c.step, QStringLiteral("org.freedesktop.secrets")}));
    EXPECT_EQ(shown, QString::fromUtf8(c.text)) << static_cast<int>(c.step);
  }
}

}  // namespace
}  // namespace tavrel::client::errors
