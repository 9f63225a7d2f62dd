// Loading, storing and creating the vault record in table `vault` under the
// key "record" of the store file.
//
// Thread rules: any thread. Loading takes no lock; storing and creating
// require the vault-wide lock (vault_lock.h), held from the load that the
// change is based on to the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/vault_error.h"
#include "foundation/storage/database.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/vault_record.h"
#include "foundation/vault/vault_store.h"

namespace tavrel::core::vault {

// FROZEN: the key of the vault record in table `vault`.
inline constexpr std::string_view kVaultRecordKey = "record";

// What a new vault record gives its creator.
struct CreatedVault {
  // The new device secret, for the system's secure store; never stored.
  DeviceSecret device_secret;
  // The 69-character recovery code of the master key.
  std::string recovery_code;
  MasterKey master_key;
  VaultId vault_id{};
};

// The stored record, or none when there is none. One read transaction.
// Errors: VaultError storage when the store fails; corrupted record when the
// bytes do not decode (they are left as they are).
Expected<std::optional<VaultRecord>, VaultError> load_vault_record(Database& database);

// The stored record, for the operations that need one. One read
// transaction. Errors: missing when there is none; otherwise those of
// load_vault_record.
Expected<VaultRecord, VaultError> load_existing_vault_record(Database& database);

// Encodes `record` and writes it over the stored one, in one write
// transaction. Errors: VaultError storage.
Expected<void, VaultError> store_vault_record(Database& database, const VaultRecord& record,
                                              const VaultLock& held);

// Makes and stores a new record for `master_key` and `vault_id` with one PIN
// slot for `pin` and a new random device secret (version 1, no failures, no
// lock-out, the given retired keys), replacing any stored record; nothing
// is written before the record is complete. Errors: VaultError invalid PIN
// format; crypto (random source, key derivation); storage.
Expected<CreatedVault, VaultError> create_vault_record(
    const VaultStore& store, const MasterKey& master_key, const VaultId& vault_id,
    std::string_view pin, const VaultLock& held, std::vector<KeyFingerprint> retired_keys = {});

}  // namespace tavrel::core::vault
