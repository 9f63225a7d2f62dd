// The BLAKE3 key derivations of the vault: one 32-byte output from a context
// text and key material, and the master-key check value built on it.
//
// Thread rules: pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secret.h"
#include "foundation/vault/vault_key.h"

namespace tavrel::core::vault {

using KeyCheck = std::array<std::uint8_t, 32>;

// The 32-byte fingerprint of a retired master key.
using KeyFingerprint = std::array<std::uint8_t, 32>;

// BLAKE3 in key-derivation mode: 32 bytes from `material` under `context`
// (one of the texts of vault_contexts.h). Cannot fail.
::crypto::SecretBytes<32> derive_vault_key(std::string_view context,
                                           std::span<const std::uint8_t> material);

// The check value stored in the vault record that recognises `key` without
// revealing it. Cannot fail.
KeyCheck master_key_check(const MasterKey& key);

// Constant-time equality of two check values (or two fingerprints).
bool key_checks_equal(const KeyCheck& a, const KeyCheck& b);

// The fingerprint by which the vault `vault_id` recognises `key` once a
// re-keying has replaced it: BLAKE3 in keyed-hash mode under the key itself
// over the retired-key label and the vault id. It is a MAC under the key:
// telling whether a given key made it needs the key, and finding the key
// from it is a search of the 2^256 keys. It differs from the key's check
// value, so a fingerprint never passes for the current key. Cannot fail.
KeyFingerprint retired_key_fingerprint(const MasterKey& key,
                                       std::span<const std::uint8_t, 16> vault_id);

}  // namespace tavrel::core::vault
