#include "foundation/vault/vault_record_store.h"

#include "foundation/vault/key_slot.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {

Expected<std::optional<VaultRecord>, VaultError> load_vault_record(Database& database) {
  auto bytes = get_vault_entry(database, kVaultRecordKey);
  if (!bytes) return make_unexpected(VaultError::storage(bytes.error()));
  if (!*bytes) return std::optional<VaultRecord>();
  auto record = decode_vault_record(**bytes);
  if (!record) return make_unexpected(record.error());
  return std::optional<VaultRecord>(std::move(*record));
}

Expected<VaultRecord, VaultError> load_existing_vault_record(Database& database) {
  auto loaded = load_vault_record(database);
  if (!loaded) return make_unexpected(std::move(loaded).error());
  if (!*loaded) return make_unexpected(VaultError(VaultError::Kind::kMissing));
  return std::move(**loaded);
}

Expected<void, VaultError> store_vault_record(Database& database, const VaultRecord& record,
                                              const VaultLock& /*held*/) {
  auto stored = put_vault_entry(database, kVaultRecordKey, encode_vault_record(record));
  if (!stored) return make_unexpected(VaultError::storage(stored.error()));
  return {};
}

Expected<CreatedVault, VaultError> create_vault_record(const VaultStore& store,
                                                       const MasterKey& master_key,
                                                       const VaultId& vault_id,
                                                       std::string_view pin, const VaultLock& held,
                                                       std::vector<KeyFingerprint> retired_keys) {
  auto device_secret = DeviceSecret::random();
  if (!device_secret) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));

  VaultRecord record;
  record.version = kVaultRecordVersion;
  record.vault_id = vault_id;
  record.key_check = master_key_check(master_key);
  record.retired_keys = std::move(retired_keys);

  auto credential = pin_credential(pin, device_secret->span());
  if (!credential) return make_unexpected(credential.error());
  TAVREL_TRY(seal_key_slot(record, *credential, master_key, store.slot_costs));
  TAVREL_TRY(store_vault_record(*store.database, record, held));

  return CreatedVault{std::move(*device_secret), encode_recovery_code(master_key),
                      master_key.clone(), vault_id};
}

}  // namespace tavrel::core::vault
