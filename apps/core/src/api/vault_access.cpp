// The synchronous questions of the vault gate and locking: no key
// derivation, no vault-wide lock.
#include <algorithm>

#include "api/vault.h"
#include "foundation/vault/vault_record_store.h"
#include "interop/core_state.h"

namespace tavrel::core::vault {

std::uint32_t pin_length() { return static_cast<std::uint32_t>(kPinLength); }

Expected<AccessState, CoreError> access_state() {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  // An installed session settles the answer before the database is touched, so the VaultAccess
  // passed here is a default one that carries nothing read from the record.
  if (state->session.installed()) return access_state_from(true, VaultAccess{});
  auto access = access_state_of(state->vault_store);
  if (!access) return make_unexpected(core_error_from_vault(std::move(access).error()));
  return access_state_from(false, *access);
}

Expected<bool, CoreError> biometric_unlock_enabled() {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  auto loaded = load_vault_record(*state->vault_store.database);
  if (!loaded) return make_unexpected(core_error_from_vault(std::move(loaded).error()));
  // Two layers are unwrapped here: the Expected was checked above for a store failure, and the
  // inner value is empty when no record exists, which counts as "not enabled" rather than as an
  // error.
  if (!*loaded) return false;
  return std::any_of((*loaded)->slots.begin(), (*loaded)->slots.end(),
                     [](const KeySlot& slot) { return slot.kind == SlotKind::Biometric; });
}

Expected<void, CoreError> lock() {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  // Taking VaultLock here would make locking wait behind a running unlock, which holds it through
  // both the slot check and the session opening.
  state->session.remove();
  return {};
}

}  // namespace tavrel::core::vault
