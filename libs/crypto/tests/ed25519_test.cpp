#include "crypto/ed25519.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "byte_hex.h"

namespace crypto {
namespace {

using test::bytes_of;
using test::from_hex;
using test::to_hex;

using Bytes32 = std::array<std::uint8_t, 32>;

Bytes32 bytes32(std::string_view hex) {
  const auto bytes = from_hex(hex);
  Bytes32 out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

Ed25519Signature signature_of(const Bytes32& r, const Bytes32& s) {
  Ed25519Signature sig{};
  std::copy(r.begin(), r.end(), sig.begin());
  std::copy(s.begin(), s.end(), sig.begin() + 32);
  return sig;
}

// The encodings of a few points of small order and of non-canonical forms.
const Bytes32 kIdentity = bytes32("01");
const Bytes32 kOrder2 = bytes32("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
const Bytes32 kOrder4 = bytes32("00");
// y = p + 1: the identity, not reduced.
const Bytes32 kIdentityUnreduced =
    bytes32("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
// x = 0 with the sign bit set: the identity as "-0".
const Bytes32 kIdentityNegativeZero =
    bytes32("0000000000000000000000000000000000000000000000000000000000000080");
const Bytes32 kOrderL = bytes32("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");

// k = SHA-512(R || A || M) reduced modulo L, as verification computes it.
Bytes32 challenge(const Bytes32& r, const Bytes32& a, std::span<const std::uint8_t> message) {
  crypto_hash_sha512_state state;
  crypto_hash_sha512_init(&state);
  crypto_hash_sha512_update(&state, r.data(), 32);
  crypto_hash_sha512_update(&state, a.data(), 32);
  crypto_hash_sha512_update(&state, message.data(), message.size());
  std::array<std::uint8_t, 64> h{};
  crypto_hash_sha512_final(&state, h.data());
  Bytes32 k{};
  crypto_core_ed25519_scalar_reduce(k.data(), h.data());
  return k;
}

// The secret scalar a of RFC 8032 for `seed`, reduced modulo L.
Bytes32 secret_scalar(const Bytes32& seed) {
  std::array<std::uint8_t, 64> h{};
  crypto_hash_sha512(h.data(), seed.data(), seed.size());
  h[0] &= 248;
  h[31] &= 127;
  h[31] |= 64;
  std::fill(h.begin() + 32, h.end(), 0);
  Bytes32 a{};
  crypto_core_ed25519_scalar_reduce(a.data(), h.data());
  return a;
}

Bytes32 add_le(const Bytes32& x, const Bytes32& y) {
  Bytes32 out{};
  unsigned carry = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    carry += unsigned{x[i]} + unsigned{y[i]};
    out[i] = static_cast<std::uint8_t>(carry);
    carry >>= 8;
  }
  return out;
}

// RFC 8032 section 7.1, tests 1 and 2.
TEST(Ed25519Test, MatchesTheRfcExamples) {
  const struct {
    std::string_view seed, public_key, message, signature;
  } kCases[] = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e3970"
       "1cf9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613"
       "d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
  };
  for (const auto& c : kCases) {
    const auto key = Ed25519SigningKey::from_seed(bytes32(c.seed));
    EXPECT_EQ(to_hex(key.public_key()), c.public_key);
    EXPECT_EQ(to_hex(key.seed()), c.seed);
    const auto message = from_hex(c.message);
    const auto signature = key.sign(message);
    EXPECT_EQ(to_hex(signature), c.signature);
    EXPECT_TRUE(ed25519_verify(key.public_key(), message, signature));
  }
}

TEST(Ed25519Test, RefusesAnyChangeToMessageSignatureOrKey) {
  const auto key = Ed25519SigningKey::from_seed(bytes32("0102030405"));
  const auto message = bytes_of("hello from device A");
  const auto signature = key.sign(message);
  ASSERT_TRUE(ed25519_verify(key.public_key(), message, signature));

  auto other_message = message;
  other_message[0] ^= 1;
  EXPECT_FALSE(ed25519_verify(key.public_key(), other_message, signature));
  for (std::size_t i = 0; i < signature.size(); i += 7) {
    auto damaged = signature;
    damaged[i] ^= 0x10;
    EXPECT_FALSE(ed25519_verify(key.public_key(), message, damaged)) << "signature byte " << i;
  }
  const auto other_key = Ed25519SigningKey::from_seed(bytes32("0102030406"));
  EXPECT_FALSE(ed25519_verify(other_key.public_key(), message, signature));
}

// Each case is a signature that an unchecked implementation of the
// equation [S]B = R + [k]A would accept; strict verification refuses all.
TEST(Ed25519Test, StrictVerificationRefusesMalleableAndSmallOrderForgeries) {
  const Bytes32 seed = bytes32("c0ffee");
  const auto key = Ed25519SigningKey::from_seed(seed);
  const Bytes32 a_point = key.public_key();
  const Bytes32 a = secret_scalar(seed);
  const auto message = bytes_of("the same message");
  const auto genuine = key.sign(message);
  Bytes32 r{}, s{};
  std::copy(genuine.begin(), genuine.begin() + 32, r.begin());
  std::copy(genuine.begin() + 32, genuine.end(), s.begin());
  ASSERT_TRUE(ed25519_verify(a_point, message, genuine));

  // R = identity and S = k·a satisfy the equation under the real key.
  auto forged_with_r = [&](const Bytes32& r_enc) {
    const Bytes32 k = challenge(r_enc, a_point, message);
    Bytes32 ka{};
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    return signature_of(r_enc, ka);
  };
  {
    // Check that the forgery is sound arithmetic: [S]B equals [k]A.
    const auto sig = forged_with_r(kIdentity);
    Bytes32 sb{}, kA{};
    ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(sb.data(), sig.data() + 32), 0);
    const Bytes32 k = challenge(kIdentity, a_point, message);
    ASSERT_EQ(crypto_scalarmult_ed25519_noclamp(kA.data(), k.data(), a_point.data()), 0);
    ASSERT_EQ(sb, kA);
  }

  // A small-order public key A = T with R = identity and S = 0 holds for any
  // message whose k is a multiple of T's order; search such a message.
  auto forged_under_small_key = [](const Bytes32& t, std::uint8_t order) {
    for (std::uint8_t i = 0;; ++i) {
      const std::vector<std::uint8_t> m = {i};
      const Bytes32 k = challenge(kIdentity, t, m);
      if (k[0] % order == 0) return std::make_pair(m, signature_of(kIdentity, Bytes32{}));
    }
  };

  struct Case {
    std::string name;
    Bytes32 public_key;
    std::vector<std::uint8_t> message;
    Ed25519Signature signature;
  };
  std::vector<Case> cases = {
      {"S + L", a_point, message, signature_of(r, add_le(s, kOrderL))},
      {"S = L", a_point, message, signature_of(r, kOrderL)},
      {"S with the top bit set", a_point, message,
       signature_of(r, add_le(s, bytes32("00000000000000000000000000000000000000000000000000000000"
                                         "00000080")))},
      {"R = identity", a_point, message, forged_with_r(kIdentity)},
      {"R = identity as -0 (non-canonical)", a_point, message,
       forged_with_r(kIdentityNegativeZero)},
      {"R = identity unreduced (non-canonical)", a_point, message,
       forged_with_r(kIdentityUnreduced)},
  };
  const std::pair<const char*, std::pair<Bytes32, std::uint8_t>> kSmallKeys[] = {
      {"A = identity", {kIdentity, 1}},
      {"A of order 2", {kOrder2, 2}},
      {"A of order 4", {kOrder4, 4}},
      {"A = identity unreduced (non-canonical)", {kIdentityUnreduced, 1}},
  };
  for (const auto& [name, key_and_order] : kSmallKeys) {
    auto [m, sig] = forged_under_small_key(key_and_order.first, key_and_order.second);
    cases.push_back({name, key_and_order.first, m, sig});
  }
  for (const auto& c : cases) {
    EXPECT_FALSE(ed25519_verify(c.public_key, c.message, c.signature)) << c.name;
  }
}

// The refusals stop at small order: a key with a small-order component but
// a large order, under which the cofactorless equation holds, verifies.
// (A check for the prime-order subgroup would refuse it.)
TEST(Ed25519Test, AcceptsAKeyOfMixedOrderWhenTheEquationHolds) {
  const Bytes32 seed = bytes32("5eed");
  const auto key = Ed25519SigningKey::from_seed(seed);
  const Bytes32 a = secret_scalar(seed);
  Bytes32 mixed{};  // A + T, T of order 4
  ASSERT_EQ(crypto_core_ed25519_add(mixed.data(), key.public_key().data(), kOrder4.data()), 0);
  Bytes32 r{}, r_point{};
  crypto_core_ed25519_scalar_random(r.data());
  ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(r_point.data(), r.data()), 0);
  // [k](A + T) = [k]A when k is a multiple of 4; search such a message.
  for (std::uint8_t i = 0;; ++i) {
    const std::vector<std::uint8_t> message = {i};
    const Bytes32 k = challenge(r_point, mixed, message);
    if (k[0] % 4 != 0) continue;
    Bytes32 ka{}, s{};
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    crypto_core_ed25519_scalar_add(s.data(), r.data(), ka.data());
    EXPECT_TRUE(ed25519_verify(mixed, message, signature_of(r_point, s)));
    break;
  }
}

TEST(Ed25519Test, RefusesKeysThatAreNotCanonicalCurvePoints) {
  const auto key = Ed25519SigningKey::from_seed(bytes32("42"));
  const auto message = bytes_of("m");
  const auto signature = key.sign(message);
  // y = 2 is not the y coordinate of any curve point.
  const Bytes32 not_on_curve = bytes32("02");
  EXPECT_FALSE(ed25519_verify(not_on_curve, message, signature));
  const Bytes32 all_ones =
      bytes32("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
  EXPECT_FALSE(ed25519_verify(all_ones, message, signature));
  // y = p + 3: the point with y = 3 (a point of large order) written
  // unreduced.
  const Bytes32 unreduced =
      bytes32("f0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
  Bytes32 sum{};
  ASSERT_EQ(crypto_core_ed25519_add(sum.data(), bytes32("03").data(), bytes32("03").data()), 0);
  EXPECT_FALSE(ed25519_verify(unreduced, message, signature));
  // The genuine key still verifies: the refusals above are about the key.
  EXPECT_TRUE(ed25519_verify(key.public_key(), message, signature));
}

}  // namespace
}  // namespace crypto
