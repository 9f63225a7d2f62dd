/*
 * Supplies the words around a biometric unlock: the prompts' reason and cancel label, and the text
 * shown after a failure. The kind is turned into its name here, which is what the localized texts
 * select on.
 */
#include "client/l10n/biometric_texts.h"

#include "client/l10n/app_localizations.h"
#include "client/l10n/error_message.h"

namespace tavrel::client::security {

BiometricPrompt biometricUnlockPrompt() {
  return {QStringLiteral("Déverrouiller Tavrel"), QStringLiteral("Utiliser le code PIN")};
}

BiometricPrompt biometricEnablePrompt(BiometricKind kind) {
  return {l10n::settingsBiometricReason(nameOf(kind)), QStringLiteral("Annuler")};
}

std::optional<QString> biometricFailureMessage(BiometricFailureReason reason, BiometricKind kind) {
  const QString name = nameOf(kind);
  switch (reason) {
    case BiometricFailureReason::cancelled:
      // A cancelled attempt is the user's own choice, so there is nothing to report.
      return std::nullopt;
    case BiometricFailureReason::lockedOut:
      return l10n::vaultBiometricLockedOut(name);
    case BiometricFailureReason::invalidated:
      return l10n::vaultBiometricInvalidated(name);
    case BiometricFailureReason::unavailable:
      return l10n::vaultBiometricUnavailable(name);
  }
  // The switch has no default, so a compiler that warns on unhandled enumerators can point out a
  // new reason; at run time it would get this generic text.
  return errors::genericErrorMessage();
}

}  // namespace tavrel::client::security
