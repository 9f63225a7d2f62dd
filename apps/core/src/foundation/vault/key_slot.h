// Key slots: the master key sealed under a key-encryption key derived from
// one credential, bound by its associated data to the slot kind and the
// vault.
//
// FROZEN associated data: "vault/slot/", the kind's text ("Pin" or
// "Biometric"), "/", then the 16 raw bytes of the vault id (31 bytes for a
// PIN slot, 37 for a biometric slot). A sealed key therefore opens only in a
// slot of the same kind of the same vault.
//
// Thread rules: functions of values; any thread. They write nothing to the
// store.
#pragma once

#include <optional>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/slot_costs.h"
#include "foundation/vault/slot_credential.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record.h"

namespace tavrel::core::vault {

// The associated data of a slot of `kind` in the vault `vault_id`.
Bytes slot_associated_data(SlotKind kind, const VaultId& vault_id);

// Adds to `record` (in memory) a new slot of the credential's kind that
// holds `master_key` sealed under the credential's key-encryption key with
// `costs`, replacing any slot of that kind; other slots keep their order.
// Errors: VaultError crypto (random source, key derivation, sealing); the
// record is then unchanged.
Expected<void, VaultError> seal_key_slot(VaultRecord& record, const SlotCredential& credential,
                                         const MasterKey& master_key, const SlotCosts& costs);

// Tries `slot` of `record` with `credential` (REQUIRES: same kind): the
// sealed master key when it opens, none when it does not. Errors: VaultError
// crypto when the key derivation fails (out-of-range costs) or when the
// opened key is not 32 bytes (invalid key material).
Expected<std::optional<MasterKey>, VaultError> open_key_slot(const VaultRecord& record,
                                                             const KeySlot& slot,
                                                             const SlotCredential& credential);

}  // namespace tavrel::core::vault
