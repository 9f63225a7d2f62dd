/*
 * Carries each vault operation over to the bridge function of the same name, with its arguments in
 * the same order and its result or error handed back untouched. State queries, locking and payload
 * parsing return their result directly, while the other operations return a future. Nothing is
 * kept here, neither PIN nor secret nor status, so every instance works on the same core. Callers
 * must bring the PIN and device secret each time, and the storing of returned secrets is left to
 * them.
 */
#include "vault_repository.h"

#include "client_calls.h"

namespace tavrel::client::security {

using bridge::ByteList;
using bridge::Result;

Result<bridge::AccessState> CoreVaultRepository::accessState() { return bridge::accessState(); }

Result<void> CoreVaultRepository::lock() { return bridge::lock(); }

Result<quint32> CoreVaultRepository::pinLength() { return bridge::pinLength(); }

// Asks the core about its own slot, which says nothing about whether a biometric store still holds
// the matching key.
Result<bool> CoreVaultRepository::biometricUnlockEnabled() {
  return bridge::biometricUnlockEnabled();
}

Result<bridge::PairingInfo> CoreVaultRepository::parsePairingPayload(const QString& payload) {
  return bridge::parsePairingPayload(payload);
}

QFuture<Result<bridge::Enrollment>> CoreVaultRepository::createVault(const QString& pin) {
  return bridge::createVault(pin);
}

// Takes the recovery code before the PIN, whereas VaultService::restore takes the PIN first. Both
// are QStrings, so a swap would compile unnoticed.
QFuture<Result<bridge::Enrollment>> CoreVaultRepository::restoreVault(const QString& recoveryCode,
                                                                      const QString& pin,
                                                                      bool replaceExisting) {
  return bridge::restoreVault(recoveryCode, pin, replaceExisting);
}

// Each call with a wrong PIN costs an attempt in the core, so a caller without a device secret
// should stop before it.
QFuture<Result<void>> CoreVaultRepository::unlock(const QString& pin,
                                                  const ByteList& deviceSecret) {
  return bridge::unlock(pin, deviceSecret);
}

// On success the bytes returned are the new device secret. The one passed in no longer opens the
// vault, so the caller must replace it in its store.
QFuture<Result<ByteList>> CoreVaultRepository::changePin(const QString& currentPin,
                                                         const ByteList& deviceSecret,
                                                         const QString& newPin) {
  return bridge::changePin(currentPin, deviceSecret, newPin);
}

QFuture<Result<QString>> CoreVaultRepository::renewRecoveryKey(const QString& pin,
                                                               const ByteList& deviceSecret) {
  return bridge::renewRecoveryKey(pin, deviceSecret);
}

QFuture<Result<QString>> CoreVaultRepository::revealRecoveryCode(const QString& pin,
                                                                 const ByteList& deviceSecret) {
  return bridge::revealRecoveryCode(pin, deviceSecret);
}

QFuture<Result<QString>> CoreVaultRepository::pairingPayload(const QString& pin,
                                                             const ByteList& deviceSecret) {
  return bridge::pairingPayload(pin, deviceSecret);
}

QFuture<Result<void>> CoreVaultRepository::adoptRecoveryKey(const QString& pin,
                                                            const ByteList& deviceSecret,
                                                            const QString& recoveryCode) {
  return bridge::adoptRecoveryKey(pin, deviceSecret, recoveryCode);
}

QFuture<Result<void>> CoreVaultRepository::resetDevice(const QString& pin,
                                                       const ByteList& deviceSecret) {
  return bridge::resetDevice(pin, deviceSecret);
}

QFuture<Result<void>> CoreVaultRepository::eraseEverywhere(const QString& pin,
                                                           const ByteList& deviceSecret) {
  return bridge::eraseEverywhere(pin, deviceSecret);
}

// The bytes returned are the key that unlockWithBiometrics expects later; the caller has to keep
// them.
QFuture<Result<ByteList>> CoreVaultRepository::enableBiometricUnlock(const QString& pin,
                                                                     const ByteList& deviceSecret) {
  return bridge::enableBiometricUnlock(pin, deviceSecret);
}

// Needs no PIN, so the slot can be switched off after a rejected key, while the vault is still
// locked.
QFuture<Result<void>> CoreVaultRepository::disableBiometricUnlock() {
  return bridge::disableBiometricUnlock();
}

// The key stands in for both the PIN and the device secret. A single changed bit is enough for the
// core to reject it.
QFuture<Result<void>> CoreVaultRepository::unlockWithBiometrics(const ByteList& key) {
  return bridge::unlockWithBiometrics(key);
}

}  // namespace tavrel::client::security
