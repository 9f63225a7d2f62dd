// The vault record: the one unsealed record from which a credential
// recovers the master key, with the PIN lock-out state.
//
// FROZEN stored form (the compact record codec: no names, no framing):
//   version          1 raw byte (1 in new records; kept as read otherwise)
//   vault_id         16 raw bytes
//   key_check        32 raw bytes
//   slots            varint count, then per slot:
//     kind             varint, 0 (Pin) or 1 (Biometric)
//     slot_id          16 raw bytes
//     memory_kib       unsigned varint, at most 5 bytes
//     passes           unsigned varint, at most 5 bytes
//     lanes            unsigned varint, at most 5 bytes
//     sealed_key       varint length, then the bytes (73 for a master key)
//   failed_attempts  unsigned varint, at most 5 bytes
//   locked_until     byte 0 (absent), or byte 1 then a zig-zag varint
//   then, only when the list is not empty, the retired keys:
//     tag              byte 0x01
//     count            varint
//     fingerprints     count x 32 raw bytes, oldest first
// What follows locked_until is an extension: a reader that does not know
// its tag ignores it and the bytes after it (the builds before the retired
// keys ignore every byte after locked_until, and drop them when they next
// store the record). A truncated retired-key list is corrupted. A record
// with one PIN slot of the default costs, no lock-out and no retired key is
// 148 bytes; each slot takes 96, a list of up to 127 retired keys 2 + 32
// per key.
//
// Thread rules: plain values; the functions are pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {

using VaultId = std::array<std::uint8_t, 16>;
using SlotId = std::array<std::uint8_t, 16>;

// FROZEN numbers: stored as the slot's kind.
enum class SlotKind : std::uint8_t {
  Pin = 0,
  Biometric = 1,
};

// "Pin" or "Biometric": the kind's name inside a slot's associated data.
std::string_view slot_kind_text(SlotKind kind);

struct KeySlot {
  SlotKind kind = SlotKind::Pin;
  // Random per slot: the Argon2id salt of a PIN slot, key material of a
  // biometric slot.
  SlotId slot_id{};
  // The Argon2id costs this slot was made with (recorded for both kinds).
  std::uint32_t memory_kib = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;
  // The master key sealed under the slot's key-encryption key.
  std::vector<std::uint8_t> sealed_key;

  friend bool operator==(const KeySlot&, const KeySlot&) = default;
};

struct VaultRecord {
  std::uint8_t version = 1;
  VaultId vault_id{};
  KeyCheck key_check{};
  // In the order the slots were added; at most one of each kind.
  std::vector<KeySlot> slots;
  // Wrong PIN attempts since the last successful credential check.
  std::uint32_t failed_attempts = 0;
  // End of the running lock-out, whole seconds since 1970-01-01T00:00:00Z.
  std::optional<std::int64_t> locked_until;
  // The fingerprints (retired_key_fingerprint) of the master keys that
  // re-keyings of this vault replaced, oldest first; at most
  // kMaxRetiredKeys once the vault has written them (a longer list read
  // from the store is kept as read until the next re-keying trims it).
  std::vector<KeyFingerprint> retired_keys;

  friend bool operator==(const VaultRecord&, const VaultRecord&) = default;
};

// The format byte of every record this system creates.
inline constexpr std::uint8_t kVaultRecordVersion = 1;

// FROZEN: the tag of the retired-key list after locked_until.
inline constexpr std::uint8_t kRetiredKeysTag = 0x01;

// How many retired keys a re-keying keeps: the most recent ones. A surgeon
// renews the key a few times in the life of a device; a key older than the
// sixteen latest renewals is treated again as another vault's.
inline constexpr std::size_t kMaxRetiredKeys = 16;

// The stored form of `record`. Cannot fail.
std::vector<std::uint8_t> encode_vault_record(const VaultRecord& record);

// Reads a stored record. Errors: VaultError corrupted record for fewer than
// 17 bytes, a truncated field (the retired-key list included), a varint
// longer than its width, a slot kind or an option byte other than 0 or 1.
// A forged count or length never allocates more than the input holds.
tavrel::Expected<VaultRecord, VaultError> decode_vault_record(std::span<const std::uint8_t> bytes);

}  // namespace tavrel::core::vault
