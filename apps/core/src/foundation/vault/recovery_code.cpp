#include "foundation/vault/recovery_code.h"

#include <array>
#include <span>

#include "crypto/secret.h"
#include "foundation/vault/vault_contexts.h"
#include "foundation/vault/vault_key_derivation.h"
#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

namespace tavrel::core::vault {
namespace {

constexpr std::size_t kChecksumSize = 2;
constexpr std::size_t kCheckedSize = kRecoveryPayloadSize - kChecksumSize;  // 33

// The checksum of the first 33 payload bytes.
std::array<std::uint8_t, kChecksumSize> payload_checksum(std::span<const std::uint8_t> checked) {
  const ::crypto::SecretBytes<32> derived = derive_vault_key(kRecoveryCodeChecksumContext, checked);
  return {derived.data()[0], derived.data()[1]};
}

// The digit value of an upper-case ASCII character, with the confusable
// letters O, I and L read as the digits they resemble; none otherwise.
std::optional<std::uint8_t> digit_value(char32_t c) {
  if (c == 'O') return 0;
  if (c == 'I' || c == 'L') return 1;
  for (std::size_t i = 0; i < kRecoveryCodeAlphabet.size(); ++i) {
    if (static_cast<char32_t>(kRecoveryCodeAlphabet[i]) == c) {
      return static_cast<std::uint8_t>(i);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> next_recovery_code_digit(RecoveryCodeCursor& cursor) {
  while (!cursor.failed_ && cursor.position_ < cursor.text_.size()) {
    const text::Utf8Step step = text::next_utf8(cursor.text_.substr(cursor.position_));
    if (!step.valid) {
      cursor.failed_ = true;
      break;
    }
    cursor.position_ += step.length;
    const char32_t c = step.character;
    if (c == '-' || text::is_white_space(c)) continue;
    const char32_t upper = (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    const std::optional<std::uint8_t> value = digit_value(upper);
    if (!value) {
      cursor.failed_ = true;
      break;
    }
    return value;
  }
  return std::nullopt;
}

std::string encode_recovery_code(const MasterKey& key) {
  ::crypto::SecretBytes<kRecoveryPayloadSize> payload;
  std::uint8_t* bytes = payload.data();
  bytes[0] = kRecoveryCodeFormat;
  std::copy(key.span().begin(), key.span().end(), bytes + 1);
  const auto checksum = payload_checksum(std::span<const std::uint8_t>(bytes, kCheckedSize));
  bytes[kCheckedSize] = checksum[0];
  bytes[kCheckedSize + 1] = checksum[1];

  std::string text;
  text.reserve(kRecoveryCodeTextLength);
  for (std::size_t digit = 0; digit < kRecoveryCodeDigits; ++digit) {
    if (digit != 0 && digit % 4 == 0) text.push_back('-');
    // Five bits starting at bit 5 × digit, most significant bit of byte 0
    // first; a group may straddle two bytes.
    std::uint32_t value = 0;
    for (std::size_t bit = digit * 5; bit < digit * 5 + 5; ++bit) {
      value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1U);
    }
    text.push_back(kRecoveryCodeAlphabet[value]);
  }
  return text;  // the payload wipes itself here
}

tavrel::Expected<MasterKey, CryptoError> decode_recovery_code(std::string_view text) {
  const auto invalid = [] { return tavrel::make_unexpected(CryptoError::kInvalidRecoveryCode); };
  ::crypto::SecretBytes<kRecoveryPayloadSize> payload;
  std::size_t produced = 0;   // complete bytes written to the payload
  std::uint32_t pending = 0;  // bits not yet forming a byte (fewer than 8)
  unsigned pending_bits = 0;

  RecoveryCodeCursor cursor(text);
  while (const std::optional<std::uint8_t> digit = next_recovery_code_digit(cursor)) {
    pending = (pending << 5) | *digit;
    pending_bits += 5;
    if (pending_bits >= 8) {
      pending_bits -= 8;
      // One byte more than a payload holds: the code is too long, whatever
      // follows; stop reading so that a huge text costs nothing.
      if (produced == kRecoveryPayloadSize) {
        pending = 0;
        return invalid();
      }
      payload.data()[produced++] = static_cast<std::uint8_t>(pending >> pending_bits);
      pending &= (1U << pending_bits) - 1U;
    }
  }
  const bool leftover_set = pending != 0;
  pending = 0;
  if (cursor.failed() || leftover_set || produced != kRecoveryPayloadSize) return invalid();

  const std::uint8_t* bytes = payload.data();
  if (bytes[0] != kRecoveryCodeFormat) return invalid();
  const auto checksum = payload_checksum(std::span<const std::uint8_t>(bytes, kCheckedSize));
  if (checksum[0] != bytes[kCheckedSize] || checksum[1] != bytes[kCheckedSize + 1]) {
    return invalid();
  }
  return MasterKey(std::span<const std::uint8_t, kVaultKeySize>(bytes + 1, kVaultKeySize));
}

}  // namespace tavrel::core::vault
