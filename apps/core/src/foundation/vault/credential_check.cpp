#include "foundation/vault/credential_check.h"

#include <chrono>
#include <limits>

#include "foundation/vault/key_slot.h"
#include "foundation/vault/lockout.h"
#include "foundation/vault/retired_keys.h"
#include "foundation/vault/vault_key_derivation.h"
#include "foundation/vault/vault_record_store.h"

namespace tavrel::core::vault {

std::int64_t vault_clock_seconds(const VaultStore& store) {
  // floor, not truncation: a time before 1970 still rounds toward the past.
  return std::chrono::floor<std::chrono::seconds>(store.clock->now().time_since_epoch()).count();
}

VaultError record_failed_attempt(const VaultStore& store, VaultRecord& record,
                                 const VaultLock& held) {
  const FailedAttemptOutcome outcome = count_failed_attempt(record, vault_clock_seconds(store));
  auto stored = store_vault_record(*store.database, record, held);
  if (!stored) return std::move(stored).error();
  if (outcome.attempts_left) return VaultError::wrong_credential(*outcome.attempts_left);
  return VaultError::locked_out(static_cast<std::uint64_t>(*outcome.locked_out_secs));
}

Expected<OpenedVault, VaultError> open_vault_slot(const VaultStore& store,
                                                  const SlotCredential& credential,
                                                  const VaultLock& held) {
  auto loaded = load_existing_vault_record(*store.database);
  if (!loaded) return make_unexpected(std::move(loaded).error());
  VaultRecord& record = *loaded;

  if (const auto left = lockout_seconds_left(record.locked_until, vault_clock_seconds(store))) {
    return make_unexpected(VaultError::locked_out(static_cast<std::uint64_t>(*left)));
  }

  std::optional<MasterKey> master_key;
  for (const KeySlot& slot : record.slots) {
    if (slot.kind != credential.kind()) continue;
    auto opened = open_key_slot(record, slot, credential);
    if (!opened) return make_unexpected(std::move(opened).error());
    if (!*opened) continue;
    // A slot that opens but holds another key ends the trial: it was sealed
    // by this credential, so no later slot can be its own.
    if (key_checks_equal(master_key_check(**opened), record.key_check)) {
      master_key = std::move(**opened);
    }
    break;
  }

  if (!master_key) {
    if (credential.kind() == SlotKind::Biometric) {
      return make_unexpected(VaultError(VaultError::Kind::kKeyRejected));
    }
    return make_unexpected(record_failed_attempt(store, record, held));
  }
  if (clear_failed_attempts(record)) {
    TAVREL_TRY(store_vault_record(*store.database, record, held));
  }
  return OpenedVault{std::move(*master_key), record.vault_id};
}

Expected<VaultAccess, VaultError> access_state_of(const VaultStore& store) {
  auto loaded = load_vault_record(*store.database);
  if (!loaded) return make_unexpected(std::move(loaded).error());
  if (!*loaded) return VaultAccess{VaultAccess::Kind::kNoVault, 0};
  if (const auto left = lockout_seconds_left((*loaded)->locked_until, vault_clock_seconds(store))) {
    return VaultAccess{VaultAccess::Kind::kLockedOut, *left};
  }
  return VaultAccess{VaultAccess::Kind::kNotLockedOut, 0};
}

AccessState access_state_from(bool session_installed, const VaultAccess& access) {
  if (session_installed) return {AccessStatus::unlocked, std::nullopt};
  switch (access.kind) {
    case VaultAccess::Kind::kNoVault:
      return {AccessStatus::uninitialized, std::nullopt};
    case VaultAccess::Kind::kNotLockedOut:
      return {AccessStatus::locked, std::nullopt};
    case VaultAccess::Kind::kLockedOut:
      break;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  return {AccessStatus::locked,
          static_cast<std::uint32_t>(access.seconds_left > kMax ? kMax : access.seconds_left)};
}

Expected<Bytes, VaultError> rekey_vault_record(const VaultStore& store,
                                               const PinCredential& credential,
                                               const MasterKey& new_master_key,
                                               const VaultLock& held) {
  KeyFingerprint retired{};
  {
    auto checked = open_vault_slot(store, credential, held);
    if (!checked) return make_unexpected(std::move(checked).error());
    retired = retired_key_fingerprint(checked->master_key, checked->vault_id);
  }  // the old master key is dropped (and wiped) here
  auto loaded = load_existing_vault_record(*store.database);
  if (!loaded) return make_unexpected(std::move(loaded).error());
  VaultRecord& record = *loaded;
  const KeyCheck new_check = master_key_check(new_master_key);
  if (!key_checks_equal(record.key_check, new_check)) {
    retire_key(record, retired, retired_key_fingerprint(new_master_key, record.vault_id));
  }
  record.key_check = new_check;
  record.slots.clear();
  TAVREL_TRY(seal_key_slot(record, credential, new_master_key, store.slot_costs));
  return encode_vault_record(record);
}

}  // namespace tavrel::core::vault
