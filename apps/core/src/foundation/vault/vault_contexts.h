// The BLAKE3 key-derivation context texts of the vault.
//
// FROZEN: each text is part of the stored-data format. Key slots, check
// values and recovery codes made under one text open only under the same
// text, so none of these may ever change. They differ from each other and
// from every other context text of the system (the storage-key label of the
// sealed store among them; a test checks this).
#pragma once

#include <string_view>

namespace tavrel::core::vault {

// Master-key check value stored in the vault record: recognises the right
// master key without storing it.
inline constexpr std::string_view kMasterKeyCheckContext =
    "Tavrel 2026-12-15 vault master key check value";

// Key-encryption key of a PIN slot, from the Argon2id hash of the PIN and the
// device secret.
inline constexpr std::string_view kPinSlotContext =
    "Tavrel 2026-12-15 vault PIN slot key-encryption key";

// Key-encryption key of a biometric slot, from the biometric key and the
// slot id.
inline constexpr std::string_view kBiometricSlotContext =
    "Tavrel 2026-12-15 vault biometric slot key-encryption key";

// Two-byte checksum of the recovery code payload.
inline constexpr std::string_view kRecoveryCodeChecksumContext =
    "Tavrel 2026-12-15 vault recovery code checksum";

// The message, followed by the vault id, whose BLAKE3 keyed hash under a
// retired master key is that key's fingerprint in the vault record. Not a
// derivation context, but kept apart from them all the same.
inline constexpr std::string_view kRetiredKeyLabel =
    "Tavrel 2026-12-19 vault retired master key fingerprint";

}  // namespace tavrel::core::vault
