/*
 * Joins the core's vault calls to the device secret and the biometric key kept on this device, as
 * chains of futures. The core is called first, with the stored secret where it needs one, and what
 * the device stores is changed only after the core has succeeded. A failed step usually ends the
 * chain with its error. Steps that follow a core call share a copy of the service, just three
 * shared pointers, so they can finish after the original object is gone.
 */
#include "client/foundation/security/vault_service.h"

#include "client/foundation/async/future_steps.h"
#include "client/foundation/security/secret_bytes.h"

namespace tavrel::client::security {
namespace {

using async::andThen;
using async::failure;
using async::mapped;
using async::readyFuture;
using bridge::ByteList;
using bridge::CallError;
using bridge::CoreError;
using bridge::CoreErrorCode;
using bridge::Result;

CallError deviceSecretInvalid() {
  return CallError(
      CoreError(CoreErrorCode::deviceSecretInvalid, std::nullopt, std::nullopt, std::nullopt));
}

bool isCoreError(const CallError& error, CoreErrorCode code) {
  const CoreError* core = std::get_if<CoreError>(&error);
  return core != nullptr && core->code() == code;
}

// The secret `read` gave, or deviceSecretInvalid when the store holds none.
Result<ByteList> required(Result<std::optional<ByteList>> read) {
  if (!read) return failure<ByteList>(std::move(read).error());
  // Both an empty optional and a null list inside a filled one count as missing. The inner value
  // may be looked at only once the optional is known to be filled.
  if (!*read || !**read) return failure<ByteList>(deviceSecretInvalid());
  return std::move(**read);
}

}  // namespace

VaultService::VaultService(std::shared_ptr<VaultRepository> repository,
                           std::shared_ptr<DeviceSecretStore> secrets,
                           std::shared_ptr<BiometricKeyStore> biometrics)
    : repository_(std::move(repository)),
      secrets_(std::move(secrets)),
      biometrics_(std::move(biometrics)) {}

QFuture<Result<ByteList>> VaultService::requireSecret() {
  return mapped(secrets_->read(), &required);
}

// T appears only in the return type, so callers must name it. When the secret is missing, call is
// destroyed without being run.
template <class T, class Call>
QFuture<Result<T>> VaultService::withSecret(Call call) {
  return andThen(requireSecret(), [call = std::move(call)](Result<ByteList> secret) mutable {
    if (!secret) return readyFuture(failure<T>(std::move(secret).error()));
    // The call copies the secret into its request at once; this last
    // reference then goes, and the buffer is zeroed.
    QFuture<Result<T>> answer = call(*secret);
    return answer;
  });
}

// The step keeps its own reference to the secret for the second attempt, whose result is final: a
// failure then a success counts as stored, two failures give the second error.
QFuture<Result<void>> VaultService::writeSecret(const ByteList& secret) {
  auto secrets = secrets_;
  return andThen(secrets->write(secret), [secrets, secret](Result<void> first) {
    if (first) return readyFuture(Result<void>());
    return secrets->write(secret);
  });
}

// Turns whatever the store answers into success. Callers come here after the core has already made
// its change, and a key that could not be deleted must not make that change look refused.
QFuture<Result<void>> VaultService::forgetBiometricKey() {
  return mapped(biometrics_->remove(), [](BiometricResult<void>) { return Result<void>(); });
}

QFuture<Result<CreatedVault>> VaultService::create(const QString& pin) {
  auto self = *this;  // the collaborators, kept alive by the steps
  auto shared = std::make_shared<VaultService>(std::move(self));
  auto repository = repository_;
  // The check has to come before createVault, so that a store that keeps nothing is found out
  // while no vault has been created yet.
  QFuture<Result<bridge::Enrollment>> created =
      andThen(secrets_->check(), [repository, pin](Result<void> checked) {
        if (!checked) return readyFuture(failure<bridge::Enrollment>(std::move(checked).error()));
        return repository->createVault(pin);
      });
  return andThen(std::move(created), [shared](Result<bridge::Enrollment> enrollment) {
    if (!enrollment) return readyFuture(failure<CreatedVault>(std::move(enrollment).error()));
    const ByteList secret = enrollment->deviceSecret();
    const QString code = enrollment->recoveryCode();
    return andThen(shared->writeSecret(secret), [shared, secret, code](Result<void> written) {
      // Not earlier, because the retry in writeSecret writes these same bytes.
      wipe(secret);
      const bool stored = static_cast<bool>(written);
      // A key stored earlier was issued before this vault existed, so it is deleted even when the
      // secret could not be stored.
      return mapped(shared->forgetBiometricKey(), [code, stored](Result<void>) {
        return Result<CreatedVault>(CreatedVault{code, stored});
      });
    });
  });
}

QFuture<Result<bridge::Enrollment>> VaultService::restore(const QString& pin,
                                                          const QString& recoveryCode,
                                                          bool replaceExisting) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<bridge::Enrollment>> restored = andThen(
      secrets_->check(), [repository, pin, recoveryCode, replaceExisting](Result<void> checked) {
        if (!checked) return readyFuture(failure<bridge::Enrollment>(std::move(checked).error()));
        // The core takes the code before the PIN, the reverse of this method's own order; both are
        // QString, so the compiler would not notice a swap.
        return repository->restoreVault(recoveryCode, pin, replaceExisting);
      });
  return andThen(std::move(restored), [shared](Result<bridge::Enrollment> enrollment) {
    if (!enrollment) return readyFuture(failure<bridge::Enrollment>(std::move(enrollment).error()));
    const ByteList secret = enrollment->deviceSecret();
    // The answer is rebuilt with null in place of the secret, so the caller gets only the recovery
    // code and the replacedExisting flag.
    const bridge::Enrollment cleared(nullptr, enrollment->recoveryCode(),
                                     enrollment->replacedExisting());
    return andThen(
        shared->secrets_->write(secret), [shared, secret, cleared](Result<void> written) {
          wipe(secret);
          if (!written) return readyFuture(failure<bridge::Enrollment>(std::move(written).error()));
          return mapped(shared->forgetBiometricKey(),
                        [cleared](Result<void>) { return Result<bridge::Enrollment>(cleared); });
        });
  });
}

QFuture<Result<void>> VaultService::unlockWithPin(const QString& pin) {
  auto repository = repository_;
  return withSecret<void>(
      [repository, pin](const ByteList& secret) { return repository->unlock(pin, secret); });
}

QFuture<Result<void>> VaultService::changePin(const QString& currentPin, const QString& newPin) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  // The order is fixed: check, read the current secret, then let the core change the PIN. After
  // that change the old secret is of no use, and the new one needs a store that works.
  QFuture<Result<ByteList>> changed = andThen(secrets_->check(), [shared, repository, currentPin,
                                                                  newPin](Result<void> checked) {
    if (!checked) return readyFuture(failure<ByteList>(std::move(checked).error()));
    return shared->withSecret<ByteList>([repository, currentPin, newPin](const ByteList& secret) {
      return repository->changePin(currentPin, secret, newPin);
    });
  });
  return andThen(std::move(changed), [shared](Result<ByteList> secret) {
    if (!secret) return readyFuture(failure<void>(std::move(secret).error()));
    const ByteList fresh = *secret;
    return andThen(shared->writeSecret(fresh), [shared, fresh](Result<void> written) {
      wipe(fresh);
      // Success on the first or second write ends here. After two failures the result is
      // deviceSecretInvalid, whether or not the removal below worked.
      if (written) return readyFuture(Result<void>());
      // The stored secret belongs to the old PIN slot, which the core has
      // just replaced: left in place it would make every later PIN count
      // as a wrong one.
      return mapped(shared->secrets_->remove(),
                    [](Result<void>) { return failure<void>(deviceSecretInvalid()); });
    });
  });
}

QFuture<Result<PinCredential>> VaultService::pinCredential(const QString& pin) {
  return mapped(requireSecret(), [pin](Result<ByteList> secret) {
    // No core call is made, so the PIN is not checked here: a wrong one still yields a credential.
    // The secret leaves the service with the answer.
    if (!secret) return failure<PinCredential>(std::move(secret).error());
    return Result<PinCredential>(PinCredential{pin, *secret});
  });
}

QFuture<Result<QString>> VaultService::renewRecoveryKey(const QString& pin) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<QString>> renewed = withSecret<QString>([repository, pin](const ByteList& secret) {
    return repository->renewRecoveryKey(pin, secret);
  });
  // A refused PIN leaves the biometric key as it was. After a renewal the new code is returned
  // whatever becomes of the deletion.
  return andThen(std::move(renewed), [shared](Result<QString> code) {
    if (!code) return readyFuture(std::move(code));
    return mapped(shared->forgetBiometricKey(), [code](Result<void>) { return code; });
  });
}

QFuture<Result<QString>> VaultService::revealRecoveryCode(const QString& pin) {
  auto repository = repository_;
  return withSecret<QString>([repository, pin](const ByteList& secret) {
    return repository->revealRecoveryCode(pin, secret);
  });
}

QFuture<Result<QString>> VaultService::pairingPayload(const QString& pin) {
  auto repository = repository_;
  return withSecret<QString>([repository, pin](const ByteList& secret) {
    return repository->pairingPayload(pin, secret);
  });
}

QFuture<Result<void>> VaultService::adoptRecoveryKey(const QString& pin,
                                                     const QString& recoveryCode) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<void>> adopted =
      withSecret<void>([repository, pin, recoveryCode](const ByteList& secret) {
        return repository->adoptRecoveryKey(pin, secret, recoveryCode);
      });
  return andThen(std::move(adopted), [shared](Result<void> done) {
    if (!done) return readyFuture(std::move(done));
    // forgetBiometricKey cannot fail, so a successful adoption stays successful. The device secret
    // is kept, since the core handed back no new one.
    return shared->forgetBiometricKey();
  });
}

QFuture<Result<void>> VaultService::resetDevice(const QString& pin) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<void>> reset = withSecret<void>(
      [repository, pin](const ByteList& secret) { return repository->resetDevice(pin, secret); });
  // The secret is deleted only after the core has accepted the reset, so a refused PIN can be
  // tried again with it.
  return andThen(std::move(reset), [shared](Result<void> done) {
    if (!done) return readyFuture(std::move(done));
    return andThen(shared->secrets_->remove(), [shared](Result<void> removed) {
      // An error from here comes from the secure store, after the core has already reset.
      if (!removed) return readyFuture(std::move(removed));
      return shared->forgetBiometricKey();
    });
  });
}

QFuture<Result<void>> VaultService::eraseEverywhere(const QString& pin) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<void>> erased = withSecret<void>([repository, pin](const ByteList& secret) {
    return repository->eraseEverywhere(pin, secret);
  });
  // Same order as in resetDevice: the core needs the secret for this call, and a retry after a
  // failure needs it again.
  return andThen(std::move(erased), [shared](Result<void> done) {
    if (!done) return readyFuture(std::move(done));
    return andThen(shared->secrets_->remove(), [shared](Result<void> removed) {
      if (!removed) return readyFuture(std::move(removed));
      return shared->forgetBiometricKey();
    });
  });
}

QFuture<BiometricUnlock> VaultService::biometricUnlock() {
  auto repository = repository_;
  return mapped(biometrics_->support(), [repository](BiometricSupport support) {
    bool enabled = false;
    if (support.status == BiometricStatus::available) {
      const Result<bool> answer = repository->biometricUnlockEnabled();
      // The first test asks whether the call succeeded, the second reads its value: a failure and
      // an answer of false both give false.
      enabled = answer && *answer;
    }
    return BiometricUnlock{support, enabled};
  });
}

QFuture<BiometricResult<void>> VaultService::enableBiometricUnlock(const QString& pin,
                                                                   const BiometricPrompt& prompt) {
  auto shared = std::make_shared<VaultService>(*this);
  auto repository = repository_;
  QFuture<Result<ByteList>> added = withSecret<ByteList>([repository, pin](const ByteList& secret) {
    return repository->enableBiometricUnlock(pin, secret);
  });
  // The core makes the slot first because the key to store comes from it. Its errors are wrapped
  // in a BiometricError, so the caller has one error type for both halves.
  return andThen(std::move(added), [shared, prompt](Result<ByteList> key) {
    if (!key) return readyFuture(failure<void>(BiometricError(std::move(key).error())));
    const ByteList held = *key;
    return andThen(shared->biometrics_->write(held, prompt), [shared,
                                                              held](BiometricResult<void> written) {
      wipe(held);
      if (written) return readyFuture(BiometricResult<void>());
      // Takes the same path as a normal disabling. The result of this undoing is dropped, and the
      // caller sees the error of the refused write.
      return mapped(shared->disableBiometricUnlock(), [written](Result<void>) { return written; });
    });
  });
}

QFuture<Result<void>> VaultService::disableBiometricUnlock() {
  auto shared = std::make_shared<VaultService>(*this);
  // The core goes first: if it fails, the stored key stays, so a slot that still exists keeps its
  // matching key.
  return andThen(repository_->disableBiometricUnlock(), [shared](Result<void> done) {
    if (!done) return readyFuture(std::move(done));
    return shared->forgetBiometricKey();
  });
}

QFuture<BiometricResult<void>> VaultService::unlockWithBiometrics(const BiometricPrompt& prompt) {
  auto shared = std::make_shared<VaultService>(*this);
  return andThen(biometrics_->read(prompt), [shared](BiometricResult<ByteList> key) {
    if (!key) {
      BiometricError error = std::move(key).error();
      // Points into error, so the reason must be read before error is moved from.
      const auto* failed = std::get_if<BiometricFailure>(&error);
      // Only an invalidated key leads on to disabling. Any other failure goes back unchanged and
      // leaves the slot and the key for another attempt.
      if (failed == nullptr || failed->reason != BiometricFailureReason::invalidated)
        return readyFuture(failure<void>(std::move(error)));
      return mapped(shared->disableBiometricUnlock(),
                    [error](Result<void>) { return failure<void>(error); });
    }
    const ByteList held = *key;
    return andThen(shared->repository_->unlockWithBiometrics(held), [shared,
                                                                     held](Result<void> opened) {
      wipe(held);
      if (opened) return readyFuture(BiometricResult<void>());
      // Other core errors leave the key in place. A rejected one is reported as invalidated
      // whatever the disabling itself returns, so the caller handles both kinds of useless key
      // alike.
      if (!isCoreError(opened.error(), CoreErrorCode::biometricKeyRejected))
        return readyFuture(failure<void>(BiometricError(opened.error())));
      return mapped(shared->disableBiometricUnlock(), [](Result<void>) {
        return failure<void>(BiometricError(BiometricFailure{BiometricFailureReason::invalidated}));
      });
    });
  });
}

}  // namespace tavrel::client::security
