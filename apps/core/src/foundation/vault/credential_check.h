// The credential check: the one path by which a PIN credential or a
// biometric key recovers the master key from the vault record, with the
// count of wrong PINs and the lock-out that follows them, and the lock-out
// state read without a credential.
//
// A wrong PIN is counted and the record stored before the error is
// returned, so a new process sees the same count and lock-out.
//
// Thread rules: any thread. open_vault_slot and rekey_vault_record require
// the vault-wide lock (vault_lock.h); access_state_of takes no lock, runs one
// read transaction and never derives a key (safe on the caller's thread).
#pragma once

#include <cstdint>
#include <optional>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/slot_credential.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/vault_record.h"
#include "foundation/vault/vault_store.h"

namespace tavrel::core::vault {

// What a successful check gives.
struct OpenedVault {
  MasterKey master_key;
  VaultId vault_id{};
};

// The current time of the store's clock in whole seconds since
// 1970-01-01T00:00:00Z (fractions dropped, rounding toward the past).
std::int64_t vault_clock_seconds(const VaultStore& store);

// Recovers the master key with `credential`. In order: no record gives
// VaultError missing; a running lock-out gives locked out with the seconds
// left, before any key derivation and writing nothing (for a biometric key
// too); then each slot of the credential's kind is tried in stored order.
// A key derivation failure (out-of-range costs) or an opened key of the wrong
// length ends the check with VaultError crypto, counting nothing. A slot that
// opens to a key whose check value differs from the record's ends the trial.
// No match: a biometric key gives key rejected (nothing counted); a PIN is
// counted by record_failed_attempt. On success a nonzero count is cleared and
// the record stored (a storage failure is then returned and the key dropped).
// Other errors: those of load_vault_record and store_vault_record.
Expected<OpenedVault, VaultError> open_vault_slot(const VaultStore& store,
                                                  const SlotCredential& credential,
                                                  const VaultLock& held);

// Counts one wrong PIN in `record`, stores it and gives the error the check
// must return: wrong credential with the attempts left (4 to 1), or locked
// out with the new lock-out's seconds; or the storage error when the record
// could not be stored (the stored count is then unchanged).
VaultError record_failed_attempt(const VaultStore& store, VaultRecord& record,
                                 const VaultLock& held);

// The lock-out state of the stored vault.
struct VaultAccess {
  enum class Kind : std::uint8_t { kNoVault, kNotLockedOut, kLockedOut };
  Kind kind = Kind::kNoVault;
  // Set only with kLockedOut: seconds left, above 0.
  std::int64_t seconds_left = 0;

  friend bool operator==(const VaultAccess&, const VaultAccess&) = default;
};

// Reads the lock-out state without a credential: no vault; a vault locked
// out with the seconds left; otherwise not locked out (also with failures
// counted or a past lock-out end stored). Errors: those of load_vault_record.
Expected<VaultAccess, VaultError> access_state_of(const VaultStore& store);

// FROZEN numbers (sent as a 32-bit index over the bridge).
enum class AccessStatus : std::uint32_t {
  uninitialized = 0,
  locked = 1,
  unlocked = 2,
};

// The access state of the vault gate.
struct AccessState {
  AccessStatus status = AccessStatus::uninitialized;
  // Present only while a lock-out runs; capped at 4,294,967,295.
  std::optional<std::uint32_t> lockout_seconds;

  friend bool operator==(const AccessState&, const AccessState&) = default;
};

// The access state given whether a session is installed and the vault's
// lock-out state: unlocked whatever the record says while a session is
// installed; otherwise uninitialized without a vault, else locked with the
// seconds left only while a lock-out runs.
AccessState access_state_from(bool session_installed, const VaultAccess& access);

// The encoded record for `new_master_key`: checks `credential` with
// open_vault_slot (counting and lock-out apply), loads the record again,
// replaces its check value and all its slots by one PIN slot of the same
// credential wrapping the new key at the store's costs, and carries the
// version, the vault id, the count, the lock-out and the retired keys
// over; when the new key is not the current one, the current key joins the
// retired keys (retire_key). Nothing is stored.
// Errors: those of open_vault_slot; missing; crypto (sealing the slot).
Expected<Bytes, VaultError> rekey_vault_record(const VaultStore& store,
                                               const PinCredential& credential,
                                               const MasterKey& new_master_key,
                                               const VaultLock& held);

}  // namespace tavrel::core::vault
