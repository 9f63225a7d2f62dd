#include "foundation/vault/new_vault_record.h"

#include <utility>

#include "crypto/random.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/retired_keys.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {
namespace {

Expected<VaultId, VaultError> random_vault_id() {
  auto id = ::crypto::random_array<16>();
  if (!id) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));
  return *id;
}

}  // namespace

Expected<CreatedVault, VaultError> prepare_new_vault(const VaultStore& store, std::string_view pin,
                                                     const VaultLock& held) {
  auto loaded = load_vault_record(*store.database);
  if (!loaded) return make_unexpected(std::move(loaded).error());
  if (*loaded) return make_unexpected(VaultError(VaultError::Kind::kAlreadyExists));
  auto master_key = MasterKey::random();
  if (!master_key) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));
  auto vault_id = random_vault_id();
  if (!vault_id) return make_unexpected(std::move(vault_id).error());
  return create_vault_record(store, *master_key, *vault_id, pin, held);
}

Expected<RestoredVault, VaultError> restore_vault_record(const VaultStore& store,
                                                         std::string_view recovery_code,
                                                         std::string_view pin, bool replace,
                                                         const VaultLock& held) {
  if (!is_valid_pin(pin)) return make_unexpected(VaultError(VaultError::Kind::kInvalidPinFormat));
  auto master_key = decode_recovery_code(recovery_code);
  if (!master_key) return make_unexpected(VaultError(VaultError::Kind::kInvalidRecoveryCode));
  auto loaded = load_vault_record(*store.database);
  if (!loaded) return make_unexpected(std::move(loaded).error());

  bool replaced = false;
  if (*loaded) {
    if (key_checks_equal((*loaded)->key_check, master_key_check(*master_key))) {
      auto created = create_vault_record(store, *master_key, (*loaded)->vault_id, pin, held,
                                         std::move((*loaded)->retired_keys));
      if (!created) return make_unexpected(std::move(created).error());
      return RestoredVault{std::move(*created), false};
    }
    // This vault's own key from before a renewal: none of the data opens
    // under it, and replacing the data by it would only erase them.
    if (is_retired_key(**loaded, *master_key)) {
      return make_unexpected(VaultError(VaultError::Kind::kRecoveryCodeRetired));
    }
    if (!replace) return make_unexpected(VaultError(VaultError::Kind::kRecoveryCodeMismatch));
    auto cleared = clear_all_but_preferences(*store.database);
    if (!cleared) return make_unexpected(VaultError::storage(std::move(cleared).error()));
    replaced = true;
  }
  auto vault_id = random_vault_id();
  if (!vault_id) return make_unexpected(std::move(vault_id).error());
  auto created = create_vault_record(store, *master_key, *vault_id, pin, held);
  if (!created) return make_unexpected(std::move(created).error());
  return RestoredVault{std::move(*created), replaced};
}

}  // namespace tavrel::core::vault
