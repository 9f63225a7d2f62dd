// Taking the vault off this device: the session ends and the store file is
// emptied, its five tables deleted and made again.
//
// Thread rules: any thread. REQUIRES: the caller holds the vault-wide lock
// (vault_lock.h) and no transaction, and has released its own handle on the
// session.
#pragma once

#include "expected/expected.h"
#include "foundation/errors/storage_error.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"

namespace tavrel::core::vault {

// Empties the session slot of `state` (the core is locked from here on,
// whatever follows), empties all five tables in one write transaction
// (advancing the database identity, so no older sealed store can write
// again), then compacts the file (its failures are ignored). Afterwards
// there is no vault and the device preferences are back to their defaults.
// Errors: StorageError database when the tables cannot be emptied.
Expected<void, StorageError> wipe_store(CoreState& state, const VaultLock& held);

}  // namespace tavrel::core::vault
