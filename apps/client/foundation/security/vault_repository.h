#pragma once

#include <QFuture>
#include <QString>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// The core's vault calls, one forwarding method each, for VaultService.
// CoreVaultRepository calls the bridge client's function of the same name
// unchanged (generated from the bridge description and
// client_repositories.toml beside it); tests put a repository in front of
// it to make one call fail.
// The synchronous calls return at once; the others complete on the
// application's thread.
//
// Thread rules: the application's thread only.
namespace tavrel::client::security {

class VaultRepository {
 public:
  virtual ~VaultRepository() = default;
  virtual bridge::Result<bridge::AccessState> accessState() = 0;
  virtual bridge::Result<void> lock() = 0;
  virtual bridge::Result<quint32> pinLength() = 0;
  virtual bridge::Result<bool> biometricUnlockEnabled() = 0;
  virtual bridge::Result<bridge::PairingInfo> parsePairingPayload(const QString& payload) = 0;
  virtual QFuture<bridge::Result<bridge::Enrollment>> createVault(const QString& pin) = 0;
  virtual QFuture<bridge::Result<bridge::Enrollment>> restoreVault(const QString& recoveryCode,
                                                                   const QString& pin,
                                                                   bool replaceExisting) = 0;
  virtual QFuture<bridge::Result<void>> unlock(const QString& pin,
                                               const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<bridge::ByteList>> changePin(const QString& currentPin,
                                                              const bridge::ByteList& deviceSecret,
                                                              const QString& newPin) = 0;
  virtual QFuture<bridge::Result<QString>> renewRecoveryKey(
      const QString& pin, const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<QString>> revealRecoveryCode(
      const QString& pin, const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<QString>> pairingPayload(const QString& pin,
                                                          const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<void>> adoptRecoveryKey(const QString& pin,
                                                         const bridge::ByteList& deviceSecret,
                                                         const QString& recoveryCode) = 0;
  virtual QFuture<bridge::Result<void>> resetDevice(const QString& pin,
                                                    const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<void>> eraseEverywhere(const QString& pin,
                                                        const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<bridge::ByteList>> enableBiometricUnlock(
      const QString& pin, const bridge::ByteList& deviceSecret) = 0;
  virtual QFuture<bridge::Result<void>> disableBiometricUnlock() = 0;
  virtual QFuture<bridge::Result<void>> unlockWithBiometrics(const bridge::ByteList& key) = 0;
};

}  // namespace tavrel::client::security

#include "client/foundation/security/vault_repository_forwarding.h"

namespace tavrel::client::security {

// Every operation goes to its core call unchanged.
class CoreVaultRepository : public VaultRepositoryForwarding {};

}  // namespace tavrel::client::security
