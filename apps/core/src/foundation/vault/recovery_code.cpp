#include "foundation/vault/recovery_code.h"

#include <array>
#include <span>

#include "crypto/secret.h"
#include "foundation/vault/vault_contexts.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {
namespace {

constexpr std::size_t kChecksumSize = 2;
constexpr std::size_t kCheckedSize = kRecoveryPayloadSize - kChecksumSize;  // 33

// The checksum of the first 33 payload bytes.
std::array<std::uint8_t, kChecksumSize> payload_checksum(std::span<const std::uint8_t> checked) {
  const ::crypto::SecretBytes<32> derived = derive_vault_key(kRecoveryCodeChecksumContext, checked);
  return {derived.data()[0], derived.data()[1]};
}

// One Unicode scalar value decoded from strict UTF-8 at `pos`, advancing it;
// none for a malformed, overlong or surrogate sequence.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += length;
  return value;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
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
    const std::optional<char32_t> c = next_code_point(cursor.text_, cursor.position_);
    if (!c) {
      cursor.failed_ = true;
      break;
    }
    if (*c == '-' || is_white_space(*c)) continue;
    const char32_t upper = (*c >= 'a' && *c <= 'z') ? *c - ('a' - 'A') : *c;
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
