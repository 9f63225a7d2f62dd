#include "crypto/x25519.h"

#include <gtest/gtest.h>

#include "byte_hex.h"
#include "crypto/random.h"

namespace crypto {
namespace {

using test::from_hex;
using test::to_hex;

std::array<std::uint8_t, 32> key_of(std::string_view hex) {
  const auto bytes = from_hex(hex);
  std::array<std::uint8_t, 32> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// RFC 7748 section 6.1.
TEST(X25519Test, MatchesTheRfcKeyAgreement) {
  const auto alice = x25519_keypair_from_private(
      key_of("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
  const auto bob = x25519_keypair_from_private(
      key_of("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
  EXPECT_EQ(to_hex(alice.public_key),
            "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(to_hex(bob.public_key),
            "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  auto ab = x25519(alice.private_key.span(), bob.public_key);
  auto ba = x25519(bob.private_key.span(), alice.public_key);
  ASSERT_TRUE(ab);
  ASSERT_TRUE(ba);
  EXPECT_EQ(to_hex(ab->span()), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
  EXPECT_EQ(to_hex(ba->span()), to_hex(ab->span()));
}

TEST(X25519Test, GeneratedPairsAgreeAndDiffer) {
  auto a = x25519_generate();
  auto b = x25519_generate();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a->public_key, b->public_key);
  auto ab = x25519(a->private_key.span(), b->public_key);
  auto ba = x25519(b->private_key.span(), a->public_key);
  ASSERT_TRUE(ab && ba);
  EXPECT_EQ(to_hex(ab->span()), to_hex(ba->span()));
}

TEST(X25519Test, GenerationReportsAnUnavailableRandomSource) {
  ScopedRandomFailure failure;
  auto pair = x25519_generate();
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.error(), CryptoFailure::kRandomUnavailable);
}

// Peer keys of small order (and their non-reduced encodings) give the
// all-zero shared secret for every private key: it must be refused.
TEST(X25519Test, RefusesPeerKeysThatGiveAnAllZeroSecret) {
  const struct {
    const char* name;
    std::string_view hex;
  } kCases[] = {
      {"zero", "0000000000000000000000000000000000000000000000000000000000000000"},
      {"one", "0100000000000000000000000000000000000000000000000000000000000000"},
      {"p - 1 (order 2)", "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
      {"p (zero, unreduced)", "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
      {"p + 1 (one, unreduced)",
       "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
  };
  const auto ours = x25519_generate();
  ASSERT_TRUE(ours);
  for (const auto& c : kCases) {
    auto shared = x25519(ours->private_key.span(), key_of(c.hex));
    ASSERT_FALSE(shared) << c.name;
    EXPECT_EQ(shared.error(), CryptoFailure::kInvalidKeyMaterial) << c.name;
  }
}

}  // namespace
}  // namespace crypto
