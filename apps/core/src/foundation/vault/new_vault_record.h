// The records of a new vault: the one made for a vault created on this
// device, and the one made when a vault is restored from its recovery code.
//
// Thread rules: any thread. REQUIRES of every caller: the vault-wide lock
// (vault_lock.h), taken before any transaction.
#pragma once

#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/vault_lock.h"
#include "foundation/vault/vault_record_store.h"
#include "foundation/vault/vault_store.h"

namespace tavrel::core::vault {

// Makes a new master key and vault id and stores their record with one PIN
// slot for `pin` (create_vault_record). Errors: VaultError already exists
// when a record is stored (nothing changed); invalid PIN format (nothing
// stored); crypto (random source); storage; corrupted record (a stored
// record that does not decode counts as a vault, and is left as it is).
Expected<CreatedVault, VaultError> prepare_new_vault(const VaultStore& store, std::string_view pin,
                                                     const VaultLock& held);

// What restoring a record gives.
struct RestoredVault {
  CreatedVault created;
  // True only when another vault's record and data were cleared for it.
  bool replaced = false;
};

// Stores the record of the vault spelt by `recovery_code` with one PIN slot
// for `pin` and a new device secret. The same vault keeps its vault id and
// its retired keys; with no record a new vault id is made; a key that a
// renewal of the stored vault retired is refused, with `replace` too; a
// record of another vault is refused unless `replace`, which first clears
// every table but `preferences` and then makes a new vault id. In order,
// errors: invalid PIN format; invalid recovery code; those of
// load_vault_record; recovery code retired (nothing changed); recovery code
// mismatch (nothing changed); storage (clearing; the tables cleared stay
// cleared); crypto; storage.
Expected<RestoredVault, VaultError> restore_vault_record(const VaultStore& store,
                                                         std::string_view recovery_code,
                                                         std::string_view pin, bool replace,
                                                         const VaultLock& held);

}  // namespace tavrel::core::vault
