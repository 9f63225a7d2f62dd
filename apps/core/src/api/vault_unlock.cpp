// Opening the vault with a credential and installing a new session.
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::vault {
namespace {

Expected<void, CoreError> unlock_with(CoreState& state, const SlotCredential& credential) {
  // Held through the opening as well, so that no reset or re-keying can run
  // between the check and the new session.
  const VaultLock held = VaultLock::acquire();
  auto opened = open_vault_slot(state.vault_store, credential, held);
  if (!opened) return make_unexpected(core_error_from_vault(std::move(opened).error()));
  auto session = open_session(state, std::move(opened->master_key), opened->vault_id);
  if (!session) return make_unexpected(into_core_error(std::move(session).error()));
  return {};
}

}  // namespace

Expected<void, CoreError> unlock(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  return unlock_with(*state, *credential);
}

Expected<void, CoreError> unlock_with_biometrics(Bytes&& key) {
  WipeOnReturn wiped(key);
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  if (key.size() != BiometricKey::kSize) {
    return make_unexpected(core_error_from_vault(VaultError(VaultError::Kind::kKeyRejected)));
  }
  const BiometricKey biometric(
      std::span<const std::uint8_t, BiometricKey::kSize>(key.data(), key.size()));
  return unlock_with(*state, biometric);
}

}  // namespace tavrel::core::vault
