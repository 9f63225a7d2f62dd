// The key of the sealed store, derived from the master key.
//
// FROZEN: the storage-key context text is part of the stored-data format.
// Every value of the sealed tables is sealed under a key derived with it, so
// it may never change; it differs from every other key-derivation context
// text of the system.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secret.h"

namespace tavrel::core {

// BLAKE3 key-derivation context of the storage key: ASCII, 34 characters.
inline constexpr std::string_view kStorageKeyContext = "tavrel 2026-12-15 sealed store key";
static_assert(kStorageKeyContext.size() == 34);

// The 32-byte key of the sealed store; zeroed when released.
using StorageKey = ::crypto::SecretBytes<32>;

// BLAKE3 derive_key(kStorageKeyContext, master key), 32 bytes. Cannot fail.
// Thread rules: pure; any thread.
StorageKey derive_storage_key(std::span<const std::uint8_t, 32> master_key);

}  // namespace tavrel::core
