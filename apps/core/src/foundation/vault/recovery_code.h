// The recovery code: the text form of the vault's master key.
//
// FROZEN format. The payload is 35 bytes: the format byte 1, the 32-byte
// master key, and a 2-byte checksum (the first two bytes of the BLAKE3
// key derivation over the first 33 bytes under
// kRecoveryCodeChecksumContext). It is spelt as 56 Crockford base-32 digits
// ("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), most significant bit first, upper
// case, in 14 groups of 4 joined by "-": 69 characters.
//
// Reading is forgiving where people mistype: Unicode white space and "-" are
// skipped anywhere, ASCII lower case is read as upper case, "O" reads as 0
// and "I" and "L" as 1. Everything else ("U" included) is refused, as is a
// wrong length, a format byte other than 1, nonzero bits left over after the
// last byte, or a checksum that does not match; every refusal is the same
// "invalid recovery code".
//
// Thread rules: pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/crypto_error.h"
#include "foundation/vault/vault_key.h"

namespace tavrel::core::vault {

inline constexpr std::size_t kRecoveryCodeTextLength = 69;
inline constexpr std::size_t kRecoveryCodeDigits = 56;
inline constexpr std::size_t kRecoveryPayloadSize = 35;
inline constexpr std::uint8_t kRecoveryCodeFormat = 1;
inline constexpr std::string_view kRecoveryCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// A reading position over a code text (UTF-8) together with the failure
// cell that next_recovery_code_digit shares with its caller. Borrows the
// text, which must outlive the cursor.
class RecoveryCodeCursor {
 public:
  explicit RecoveryCodeCursor(std::string_view text) : text_(text) {}

  // True once a character was met that is neither a digit nor skipped.
  bool failed() const { return failed_; }

 private:
  friend std::optional<std::uint8_t> next_recovery_code_digit(RecoveryCodeCursor& cursor);

  std::string_view text_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// The value (0 to 31) of the next digit, skipping white space and hyphens;
// none at the end of the text. On any other character (or bytes that are not
// UTF-8) it sets the cursor's failure cell and gives none; later calls then
// give none too.
std::optional<std::uint8_t> next_recovery_code_digit(RecoveryCodeCursor& cursor);

// The 69-character code of `key`. Cannot fail. The returned text spells the
// key: the caller hands it only to the user.
std::string encode_recovery_code(const MasterKey& key);

// The master key spelt by `text`. Errors: CryptoError invalid recovery code,
// for every kind of bad input. Never reads more than the digits a code can
// hold, so a huge text costs no memory.
tavrel::Expected<MasterKey, CryptoError> decode_recovery_code(std::string_view text);

}  // namespace tavrel::core::vault
