// Re-keying the store: moving every sealed value from the storage key of
// the current master key to that of a new one, together with the vault
// record that wraps the new key, in one write transaction; then ending the
// session.
//
// Thread rules: runs on a worker thread. REQUIRES: the caller holds the
// vault-wide lock (it covers the credential check through to the commit) and
// no transaction. Other writers wait for the write transaction and are then
// refused by the advanced database identity; readers see the old data until
// the commit.
#pragma once

#include "expected/expected.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_lock.h"
#include "interop/core_state.h"
#include "interop/service_error.h"

namespace tavrel::core::vault {

// Checks `credential` and builds the record of `new_master_key`
// (rekey_vault_record), then in one write transaction on the current store's
// database: refuses an outdated `current` store (resealed), re-seals every
// setting (deleting the per-peer sync records), every document save and
// every chunk under the new storage key with unchanged keys and associated
// data, writes the new vault record, advances the database identity and
// commits; finally empties the session slot of `state`.
// Errors: ServiceError vault (the credential check and record rebuild;
// nothing touched), or storage (database; resealed; undecryptable when any
// stored blob does not open under the current key; crypto when sealing
// fails). Before the commit every failure leaves the file, the identity and
// the session as they were.
Expected<void, ServiceError> reseal_store(CoreState& state, const SealedStore& current,
                                          const PinCredential& credential,
                                          const MasterKey& new_master_key, const VaultLock& held);

}  // namespace tavrel::core::vault
