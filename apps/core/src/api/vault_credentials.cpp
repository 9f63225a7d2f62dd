// Changing what opens the vault: the PIN, the biometric slot, and showing
// the recovery code.
#include <algorithm>
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/vault/credential_changes.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"

namespace tavrel::core::vault {

Expected<DeviceSecret, CoreError> change_pin(std::string&& current_pin, Bytes&& device_secret,
                                             std::string&& new_pin) {
  // The guard comes before the first return so that even the not-initialised path zeroes the
  // buffers. The named rvalue references bind as lvalues, so it borrows the caller's own strings
  // and bytes, not copies.
  WipeOnReturn wiped(current_pin, device_secret, new_pin);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  // Built before the lock is taken, so a malformed current PIN or device secret is refused without
  // waiting for another vault operation. The new PIN goes on unchecked to change_pin_record, which
  // is why its format error comes second.
  auto credential = pin_credential(current_pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  const VaultLock held = VaultLock::acquire();
  auto changed = change_pin_record(state->vault_store, *credential, new_pin, held);
  if (!changed) return make_unexpected(core_error_from_vault(std::move(changed).error()));
  return std::move(*changed);
}

Expected<BiometricKey, CoreError> enable_biometric_unlock(std::string&& pin,
                                                          Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  // Asked first so that a locked core answers "locked" even when the PIN is malformed too. It also
  // stands in for the null check the other operations make, which is why core_state() is
  // dereferenced below without one.
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  const VaultLock held = VaultLock::acquire();
  auto key = enable_biometric_record(core_state()->vault_store, *credential, held);
  if (!key) return make_unexpected(core_error_from_vault(std::move(key).error()));
  return std::move(*key);
}

Expected<void, CoreError> disable_biometric_unlock() {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  // Held from the load to the store: a PIN change running in between would otherwise be
  // overwritten by the older copy of the record.
  const VaultLock held = VaultLock::acquire();
  auto loaded = load_vault_record(*state->vault_store.database);
  if (!loaded) return make_unexpected(core_error_from_vault(std::move(loaded).error()));
  if (!*loaded) return {};
  VaultRecord& record = **loaded;
  // erase_if returns how many slots went. With one PIN and one biometric slot it gives 1 and the
  // record is stored with the PIN slot alone; a second call gives 0 and returns without a write.
  const auto removed = std::erase_if(
      record.slots, [](const KeySlot& slot) { return slot.kind == SlotKind::Biometric; });
  if (removed == 0) return {};
  auto stored = store_vault_record(*state->vault_store.database, record, held);
  if (!stored) return make_unexpected(core_error_from_vault(std::move(stored).error()));
  return {};
}

Expected<std::string, CoreError> reveal_recovery_code(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  const VaultLock held = VaultLock::acquire();
  // Takes the raw PIN and secret instead of a prepared credential, so their format is checked with
  // the lock already held. The lock is needed although nothing is changed on success, because a
  // wrong PIN is counted.
  auto code = recovery_code_with_pin(state->vault_store, pin, device_secret, held);
  if (!code) return make_unexpected(core_error_from_vault(std::move(code).error()));
  return std::move(*code);
}

}  // namespace tavrel::core::vault
