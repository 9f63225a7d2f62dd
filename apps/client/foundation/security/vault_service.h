#pragma once

#include <QFuture>
#include <QString>
#include <memory>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/security/biometrics.h"
#include "client/foundation/security/device_secret_store.h"
#include "client/foundation/security/vault_repository.h"

// Every vault operation of the interface goes through VaultService. It
// joins the core's vault calls to the device secret in the secure store:
// the secret is read just before each core call that needs it and held
// only until that call has its arguments, in a buffer that zeroes itself;
// a new secret from the core is stored only once the core call has
// succeeded, so a refused PIN changes nothing this device stores. Without
// a stored secret an operation that needs one fails with
// deviceSecretInvalid and never reaches the core (whose failed-attempt
// counter therefore stays). No secret, PIN or key is ever put in a
// failure text.
//
// `create`, `restore` and `changePin` first check that the secure store
// keeps an entry (a probe of its own is written, read back and deleted):
// when it does not, they fail with that SecureStoreError and the core is
// not called, so nothing is created, replaced or changed.
//
// Failures: the core's CoreError unchanged (except biometricKeyRejected in
// `unlockWithBiometrics`); a failure of the secure store as a
// SecureStoreError.
//
// Thread rules: the application's thread only; every future completes
// there. Operations are not serialised: callers keep one at a time.
namespace tavrel::client::security {

// What the erase screen hands to the core's erase operation.
struct PinCredential {
  QString pin;
  bridge::ByteList deviceSecret;
};

// The outcome of a creation: the vault's recovery code, and whether the
// device secret reached the secure store (when it did not, the vault
// exists but only its recovery code opens it on this device).
struct CreatedVault {
  QString recoveryCode;
  bool secretStored = true;
};

class VaultService {
 public:
  VaultService(std::shared_ptr<VaultRepository> repository,
               std::shared_ptr<DeviceSecretStore> secrets,
               std::shared_ptr<BiometricKeyStore> biometrics);

  bridge::Result<bridge::AccessState> accessState() { return repository_->accessState(); }
  // Drops the core's session.
  bridge::Result<void> lock() { return repository_->lock(); }
  bridge::Result<quint32> pinLength() { return repository_->pinLength(); }

  // Creates the vault and stores its device secret. A refused write is
  // tried once more; when that fails too the creation still succeeds,
  // with `secretStored` false, so that the recovery code is not lost.
  QFuture<bridge::Result<CreatedVault>> create(const QString& pin);
  // Restores the vault of `recoveryCode` with a new PIN and stores its
  // device secret. The Enrollment's secret is cleared once stored.
  QFuture<bridge::Result<bridge::Enrollment>> restore(const QString& pin,
                                                      const QString& recoveryCode,
                                                      bool replaceExisting);
  QFuture<bridge::Result<void>> unlockWithPin(const QString& pin);
  // Changes the PIN and stores the new device secret. When the new secret
  // cannot be stored (tried twice), the old one no longer opens the vault:
  // it is deleted, so that later PIN operations fail with
  // deviceSecretInvalid instead of counting as wrong PINs, and the change
  // fails with deviceSecretInvalid.
  QFuture<bridge::Result<void>> changePin(const QString& currentPin, const QString& newPin);
  QFuture<bridge::Result<PinCredential>> pinCredential(const QString& pin);
  QFuture<bridge::Result<QString>> renewRecoveryKey(const QString& pin);
  QFuture<bridge::Result<QString>> revealRecoveryCode(const QString& pin);
  QFuture<bridge::Result<QString>> pairingPayload(const QString& pin);
  bridge::Result<bridge::PairingInfo> parsePairingPayload(const QString& text) {
    return repository_->parsePairingPayload(text);
  }
  QFuture<bridge::Result<void>> adoptRecoveryKey(const QString& pin, const QString& recoveryCode);
  // Both delete the stored secret once the core has succeeded.
  QFuture<bridge::Result<void>> resetDevice(const QString& pin);
  QFuture<bridge::Result<void>> eraseEverywhere(const QString& pin);

  // The store's support, and whether the vault holds a biometric key slot
  // (asked of the core only when biometrics are available; a failing
  // answer counts as none).
  QFuture<BiometricUnlock> biometricUnlock();
  // Adds a biometric key slot and stores its key behind `prompt`; a
  // refused store removes the slot again and fails with the store's error.
  QFuture<BiometricResult<void>> enableBiometricUnlock(const QString& pin,
                                                       const BiometricPrompt& prompt);
  QFuture<bridge::Result<void>> disableBiometricUnlock();
  // Reads the key behind `prompt` and opens the vault with it. A key the
  // core rejects disables biometric unlock and fails as invalidated; an
  // invalidated store disables it too.
  QFuture<BiometricResult<void>> unlockWithBiometrics(const BiometricPrompt& prompt);

 private:
  // The stored secret, or deviceSecretInvalid when none is stored.
  QFuture<bridge::Result<bridge::ByteList>> requireSecret();
  // Runs `call` with the stored secret; without one, fails as
  // requireSecret does and makes no call.
  template <class T, class Call>
  QFuture<bridge::Result<T>> withSecret(Call call);
  // Writes `secret`, once more when the first write fails.
  QFuture<bridge::Result<void>> writeSecret(const bridge::ByteList& secret);
  // Deletes the stored biometric key; every failure is ignored.
  QFuture<bridge::Result<void>> forgetBiometricKey();

  const std::shared_ptr<VaultRepository> repository_;
  const std::shared_ptr<DeviceSecretStore> secrets_;
  const std::shared_ptr<BiometricKeyStore> biometrics_;
};

}  // namespace tavrel::client::security
