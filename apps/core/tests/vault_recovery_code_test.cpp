#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_contexts.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {
namespace {

MasterKey key_with_byte(std::uint8_t seed) {
  std::array<std::uint8_t, 32> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(seed * 37 + i * 11);
  return MasterKey(bytes);
}

// Spells any 35-byte payload the way a code is spelt (to forge payloads the
// encoder never makes: another format byte, a bad checksum).
std::string spell(const std::array<std::uint8_t, 35>& payload, std::size_t digits = 56) {
  std::string text;
  for (std::size_t d = 0; d < digits; ++d) {
    std::uint32_t v = 0;
    for (std::size_t bit = d * 5; bit < d * 5 + 5; ++bit) {
      const std::uint8_t byte = bit / 8 < payload.size() ? payload[bit / 8] : 0;
      v = (v << 1) | ((byte >> (7 - bit % 8)) & 1U);
    }
    text.push_back(kRecoveryCodeAlphabet[v]);
  }
  return text;
}

std::array<std::uint8_t, 35> payload_of(std::uint8_t format, const MasterKey& key, bool good_sum) {
  std::array<std::uint8_t, 35> p{};
  p[0] = format;
  std::copy(key.span().begin(), key.span().end(), p.begin() + 1);
  const auto sum = derive_vault_key(kRecoveryCodeChecksumContext, std::span(p.data(), 33));
  p[33] = sum.data()[0] ^ (good_sum ? 0 : 1);
  p[34] = sum.data()[1];
  return p;
}

std::string remove_hyphens(std::string s) {
  std::erase(s, '-');
  return s;
}

std::string replace_all(std::string s, char from, const std::string& to) {
  std::string out;
  for (char c : s) {
    if (c == from)
      out += to;
    else
      out.push_back(c);
  }
  return out;
}

TEST(VaultRecoveryCode, EncodesFourteenGroupsOfFourFromTheAlphabet) {
  for (std::uint8_t seed : {0, 1, 2, 200}) {
    const std::string code = encode_recovery_code(key_with_byte(seed));
    ASSERT_EQ(code.size(), 69u);
    EXPECT_EQ(code[0], '0') << "the format byte 1 starts with five zero bits";
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (i % 5 == 4) {
        EXPECT_EQ(code[i], '-') << code;
      } else {
        EXPECT_NE(kRecoveryCodeAlphabet.find(code[i]), std::string_view::npos) << code;
      }
    }
    auto back = decode_recovery_code(code);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == key_with_byte(seed));
  }
  std::array<std::uint8_t, 32> ones;
  ones.fill(0xFF);
  EXPECT_TRUE(*decode_recovery_code(encode_recovery_code(MasterKey(ones))) == MasterKey(ones));
  EXPECT_EQ(spell(payload_of(1, key_with_byte(3), true)),
            remove_hyphens(encode_recovery_code(key_with_byte(3))));
}

// A key whose code holds both a 0 and a 1, so every confusable letter shows.
MasterKey key_with_zero_and_one() {
  for (std::uint8_t seed = 0;; ++seed) {
    const std::string code = encode_recovery_code(key_with_byte(seed));
    if (code.find('1') != std::string::npos && code.find('0', 1) != std::string::npos) {
      return key_with_byte(seed);
    }
  }
}

TEST(VaultRecoveryCode, AcceptsWhatPeopleType) {
  const MasterKey key = key_with_zero_and_one();
  const std::string code = encode_recovery_code(key);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string bare = remove_hyphens(code);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"canonical", code},
      {"lower case", lower},
      {"no hyphens", bare},
      {"hyphens doubled", replace_all(code, '-', "--")},
      {"hyphens and spaces everywhere", "- " + replace_all(bare, '7', "-7 ") + " -"},
      {"spaces between groups", replace_all(code, '-', " ")},
      {"line breaks and tabs", replace_all(code, '-', "\r\n\t")},
      {"no-break spaces", replace_all(code, '-', "\u00A0")},
      {"ideographic and narrow spaces", replace_all(code, '-', "\u3000\u202F")},
      {"upper O for 0", replace_all(code, '0', "O")},
      {"lower o for 0", replace_all(code, '0', "o")},
      {"upper I for 1", replace_all(code, '1', "I")},
      {"lower i for 1", replace_all(code, '1', "i")},
      {"upper L for 1", replace_all(code, '1', "L")},
      {"lower l for 1", replace_all(code, '1', "l")},
      {"57th digit 0", code + "0"},
      {"57th digit O", code + "-O"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_recovery_code(c.text);
    ASSERT_TRUE(decoded) << c.name << ": " << c.text;
    EXPECT_TRUE(*decoded == key) << c.name;
  }
}

TEST(VaultRecoveryCode, RefusesEverythingElse) {
  const MasterKey key = key_with_byte(9);
  const std::string code = encode_recovery_code(key);
  const std::string bare = remove_hyphens(code);
  std::string one_changed = code;
  one_changed[10] = one_changed[10] == 'Z' ? 'Y' : 'Z';
  std::string swapped = code;
  std::swap(swapped[1], swapped[2]);
  if (swapped == code) std::swap(swapped[1], swapped[3]);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"hyphens and spaces only", "-- - \n -"},
      {"55 digits", bare.substr(0, 55)},
      {"58 digits", bare + "00"},
      {"57 digits, last not zero", bare + "1"},
      {"a U", code.substr(0, 20) + "U" + code.substr(21)},
      {"a u", code.substr(0, 20) + "u" + code.substr(21)},
      {"a dot", code.substr(0, 30) + "." + code.substr(30)},
      {"an underscore", code.substr(0, 30) + "_" + code.substr(30)},
      {"trailing dot", code + "."},
      {"full-width digit", "\uFF10" + code.substr(1)},
      {"zero-width space", replace_all(code, '-', "\u200B")},
      {"not UTF-8", code.substr(0, 40) + "\xC3" + code.substr(40)},
      {"one digit changed", one_changed},
      {"two digits swapped", swapped},
      {"format byte 2", spell(payload_of(2, key, true))},
      {"format byte 0", spell(payload_of(0, key, true))},
      {"checksum off by one bit", spell(payload_of(1, key, false))},
  };
  for (const auto& c : cases) {
    auto decoded = decode_recovery_code(c.text);
    ASSERT_FALSE(decoded) << c.name << ": " << c.text;
    EXPECT_EQ(decoded.error(), CryptoError::kInvalidRecoveryCode) << c.name;
  }
}

TEST(VaultRecoveryCode, HugeTextIsRefusedWithoutReadingItAll) {
  const std::string huge(8 << 20, '0');
  EXPECT_FALSE(decode_recovery_code(huge));
}

TEST(VaultRecoveryCode, DigitReaderSharesItsFailureWithTheCaller) {
  RecoveryCodeCursor ok(" 0-o\u00A0Z l");
  std::vector<int> got;
  while (auto d = next_recovery_code_digit(ok)) got.push_back(*d);
  EXPECT_EQ(got, (std::vector<int>{0, 0, 31, 1}));
  EXPECT_FALSE(ok.failed());

  RecoveryCodeCursor bad("A-B U C");
  got.clear();
  while (auto d = next_recovery_code_digit(bad)) got.push_back(*d);
  EXPECT_EQ(got, (std::vector<int>{10, 11}));
  EXPECT_TRUE(bad.failed());
  EXPECT_FALSE(next_recovery_code_digit(bad)) << "stays failed";
}

}  // namespace
}  // namespace tavrel::core::vault
