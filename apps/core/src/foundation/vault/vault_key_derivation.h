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

// BLAKE3 in key-derivation mode: 32 bytes from `material` under `context`
// (one of the texts of vault_contexts.h). Cannot fail.
::crypto::SecretBytes<32> derive_vault_key(std::string_view context,
                                           std::span<const std::uint8_t> material);

// The check value stored in the vault record that recognises `key` without
// revealing it. Cannot fail.
KeyCheck master_key_check(const MasterKey& key);

// Constant-time equality of two check values.
bool key_checks_equal(const KeyCheck& a, const KeyCheck& b);

}  // namespace tavrel::core::vault
