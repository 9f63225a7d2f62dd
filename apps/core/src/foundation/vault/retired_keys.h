// The master keys a vault has retired: each re-keying (a renewal of the
// recovery key, or the adoption of a key renewed on another device) keeps a
// fingerprint of the key it replaced in the vault record, so that a restore
// with an old recovery code is told apart from a code of another vault.
//
// Thread rules: pure functions over a record held by the caller.
#pragma once

#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_key_derivation.h"
#include "foundation/vault/vault_record.h"

namespace tavrel::core::vault {

// Adds `retired` to the record's retired keys as the latest, dropping an
// earlier entry of it and any entry equal to `current` (the key that is
// current from now on), then the oldest entries past kMaxRetiredKeys.
void retire_key(VaultRecord& record, const KeyFingerprint& retired, const KeyFingerprint& current);

// Whether `key` is one of the master keys that re-keyings of the record's
// vault replaced (its fingerprint is among the retired keys).
bool is_retired_key(const VaultRecord& record, const MasterKey& key);

}  // namespace tavrel::core::vault
