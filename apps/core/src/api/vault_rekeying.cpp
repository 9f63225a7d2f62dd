// Moving the store to another master key: a new one (renewal) or one
// renewed on another device (adoption). Both end with the core locked.
#include <utility>

#include "api/vault.h"
#include "api/vault_arguments.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/reseal_store.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::vault {

Expected<std::string, CoreError> renew_recovery_key(std::string&& pin, Bytes&& device_secret) {
  WipeOnReturn wiped(pin, device_secret);
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  CoreState& state = *core_state();
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  const VaultLock held = VaultLock::acquire();
  auto opened = open_vault_slot(state.vault_store, *credential, held);
  if (!opened) return make_unexpected(core_error_from_vault(std::move(opened).error()));
  auto new_key = MasterKey::random();
  if (!new_key) {
    return make_unexpected(
        core_error_from_vault(VaultError::crypto(CryptoError::kRandomUnavailable)));
  }
  auto resealed = reseal_store(state, (*session)->store, *credential, *new_key, held);
  if (!resealed) return make_unexpected(into_core_error(std::move(resealed).error()));
  return encode_recovery_code(*new_key);
}

Expected<void, CoreError> adopt_recovery_key(std::string&& pin, Bytes&& device_secret,
                                             std::string&& recovery_code) {
  WipeOnReturn wiped(pin, device_secret, recovery_code);
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  CoreState& state = *core_state();
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(core_error_from_vault(std::move(credential).error()));
  const VaultLock held = VaultLock::acquire();
  auto opened = open_vault_slot(state.vault_store, *credential, held);
  if (!opened) return make_unexpected(core_error_from_vault(std::move(opened).error()));
  auto new_key = decode_recovery_code(recovery_code);
  if (!new_key) {
    return make_unexpected(
        core_error_from_vault(VaultError(VaultError::Kind::kInvalidRecoveryCode)));
  }
  auto resealed = reseal_store(state, (*session)->store, *credential, *new_key, held);
  if (!resealed) return make_unexpected(into_core_error(std::move(resealed).error()));
  return {};
}

}  // namespace tavrel::core::vault
