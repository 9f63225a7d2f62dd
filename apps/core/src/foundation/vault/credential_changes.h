// The changes of what opens the vault that the credential operations make:
// a new PIN slot, a biometric slot, and the recovery code shown after a PIN
// check. Each proves the current PIN first, so a wrong one is counted.
//
// Thread rules: any thread; each derives at least one PIN slot key (worker
// threads only). REQUIRES of every caller: the vault-wide lock
// (vault_lock.h), taken before any transaction.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/vault_store.h"

namespace tavrel::core::vault {

// Replaces the PIN slot by one for `new_pin` and a new device secret, which
// it returns; a biometric slot stays. The new PIN is checked before the
// current credential is tried, so an invalid one counts nothing. In order,
// errors: invalid PIN format (new PIN); those of open_vault_slot; crypto
// (random source, sealing); missing; storage.
Expected<DeviceSecret, VaultError> change_pin_record(const VaultStore& store,
                                                     const PinCredential& current,
                                                     std::string_view new_pin,
                                                     const VaultLock& held);

// Adds a biometric slot for a new key, which it returns, replacing any
// biometric slot. In order, errors: those of open_vault_slot; crypto;
// missing; storage.
Expected<BiometricKey, VaultError> enable_biometric_record(const VaultStore& store,
                                                           const PinCredential& credential,
                                                           const VaultLock& held);

// The recovery code of the master key, after checking the PIN and the
// device secret. Writes nothing but the lock-out state. In order, errors:
// invalid PIN format; device secret invalid; those of open_vault_slot.
Expected<std::string, VaultError> recovery_code_with_pin(
    const VaultStore& store, std::string_view pin, std::span<const std::uint8_t> device_secret,
    const VaultLock& held);

}  // namespace tavrel::core::vault
