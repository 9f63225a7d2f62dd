#include "crypto/argon2id.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "byte_hex.h"

namespace crypto {
namespace {

using test::bytes_of;
using test::to_hex;

// Values from the Argon2 reference implementation's own tests (the first)
// and from @noble/hashes' independent Argon2id (lanes above 1, minimum
// costs, empty secret).
TEST(Argon2idTest, MatchesKnownHashes) {
  const struct {
    std::string_view secret, salt;
    std::uint32_t memory_kib, passes, lanes;
    std::string_view hash;
  } kCases[] = {
      {"password", "somesalt", 65536, 2, 1,
       "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7"},
      {"password", "somesalt", 256, 3, 4,
       "079f6391325e5abd176a714532606b86314eefcbab56837ddcff0a4dfd7b0436"},
      {"", "saltsalt", 8, 1, 1, "3701b5ccd9211d3d025397f7a17fc780a7a25138d0125853fafc74d4d0c6063a"},
  };
  for (const auto& c : kCases) {
    auto key = argon2id_key(bytes_of(c.secret), bytes_of(c.salt), c.memory_kib, c.passes, c.lanes);
    ASSERT_TRUE(key) << c.hash;
    EXPECT_EQ(to_hex(key->span()), c.hash);
  }
}

// libsodium's own Argon2id (one lane only) as a second implementation, with
// the 16-byte salt the vault uses.
TEST(Argon2idTest, AgreesWithLibsodiumForOneLane) {
  const auto secret = bytes_of("123456");
  const auto salt = bytes_of("0123456789abcdef");
  std::array<std::uint8_t, 32> expected{};
  ASSERT_EQ(
      crypto_pwhash(expected.data(), expected.size(), reinterpret_cast<const char*>(secret.data()),
                    secret.size(), salt.data(), 3, 4096 * 1024, crypto_pwhash_ALG_ARGON2ID13),
      0);
  auto key = argon2id_key(secret, salt, 4096, 3, 1);
  ASSERT_TRUE(key);
  EXPECT_EQ(to_hex(key->span()), to_hex(expected));
}

TEST(Argon2idTest, RefusesInvalidParametersWithoutHashing) {
  const struct {
    const char* name;
    std::uint32_t memory_kib, passes, lanes;
    std::size_t salt_size;
  } kCases[] = {
      {"passes 0", 64, 0, 1, 16},
      {"memory below 8", 7, 1, 1, 16},
      {"lanes 0", 64, 1, 0, 16},
      {"lanes above 16777215", 0xFFFFFFFF, 1, 0x1000000, 16},
      {"memory below 8 x lanes", 31, 1, 4, 16},
      {"memory below 8 x lanes at the lane limit", 8u * 0xFFFFFF - 1, 1, 0xFFFFFF, 16},
      {"salt of 7 bytes", 64, 1, 1, 7},
  };
  for (const auto& c : kCases) {
    const std::vector<std::uint8_t> salt(c.salt_size, 0x5a);
    auto key = argon2id_key(bytes_of("secret"), salt, c.memory_kib, c.passes, c.lanes);
    ASSERT_FALSE(key) << c.name;
    EXPECT_EQ(key.error(), CryptoFailure::kInvalidKeyDerivationParameters) << c.name;
    EXPECT_EQ(message(key.error()), "invalid key derivation parameters");
  }
  // The smallest accepted costs: 8 KiB per lane, one pass.
  EXPECT_TRUE(argon2id_key(bytes_of("secret"), bytes_of("saltsalt"), 32, 1, 4));
}

}  // namespace
}  // namespace crypto
