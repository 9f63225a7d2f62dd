#pragma once

#include <QString>
#include <optional>

#include "client/foundation/security/biometrics.h"

// The French texts of the biometric unlock: the system prompts the vault
// gate and the settings show, and the gate's text after a failed attempt.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::security {

// "Déverrouiller Tavrel", cancel "Utiliser le code PIN".
BiometricPrompt biometricUnlockPrompt();
// The settings' enabling reason for `kind`, cancel "Annuler".
BiometricPrompt biometricEnablePrompt(BiometricKind kind);
// The vault gate's text after a failed attempt; none for a cancelled one.
std::optional<QString> biometricFailureMessage(BiometricFailureReason reason, BiometricKind kind);

}  // namespace tavrel::client::security
