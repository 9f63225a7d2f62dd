#include "crypto/aead.h"

#include <gtest/gtest.h>

#include "byte_hex.h"
#include "crypto/secret.h"

namespace crypto {
namespace {

using test::bytes_of;
using test::from_hex;
using test::to_hex;

constexpr std::string_view kPlaintext =
    "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
    "future, sunscreen would be it.";

std::array<std::uint8_t, 32> test_key() {
  std::array<std::uint8_t, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0x80 + i);
  return key;
}

const std::vector<std::uint8_t> kAd = from_hex("50515253c0c1c2c3c4c5c6c7");

XChaChaNonce test_xnonce() {
  XChaChaNonce nonce{};
  for (std::size_t i = 0; i < nonce.size(); ++i) nonce[i] = static_cast<std::uint8_t>(0x40 + i);
  return nonce;
}

// RFC 8439 section 2.8.2.
TEST(ChaCha20Poly1305Test, MatchesTheRfcExample) {
  const auto key = test_key();
  const auto nonce = from_hex("070000004041424344454647");
  const std::span<const std::uint8_t, 12> nonce_view(nonce.data(), 12);
  auto sealed = chacha20poly1305_seal(key, nonce_view, bytes_of(kPlaintext), kAd);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(to_hex(*sealed),
            "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb"
            "69da92728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad6"
            "75945585808b4831d7bc3ff4def08e4b7a9de576d26586cec64b6116"
            "1ae10b594f09e26a7e902ecbd0600691");
  auto opened = chacha20poly1305_open(key, nonce_view, *sealed, kAd);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, bytes_of(kPlaintext));
}

// The XChaCha20-Poly1305 example of the IETF XChaCha draft (appendix A.3.1).
TEST(XChaCha20Poly1305Test, MatchesTheDraftExample) {
  const auto key = test_key();
  auto sealed = xchacha20poly1305_seal(key, test_xnonce(), bytes_of(kPlaintext), kAd);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(to_hex(*sealed),
            "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb731c7f1b0b4aa6440bf3a8"
            "2f4eda7e39ae64c6708c54c216cb96b72e1213b4522f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369"
            "488f76b2383565d3fff921f9664c97637da9768812f615c68b13b52e"
            "c0875924c1c7987947deafd8780acf49");
}

TEST(XChaCha20Poly1305Test, EveryChangedByteOfTheInputsFailsToOpen) {
  const auto key = test_key();
  const auto nonce = test_xnonce();
  const auto sealed = *xchacha20poly1305_seal(key, nonce, bytes_of(kPlaintext), kAd);
  ASSERT_TRUE(xchacha20poly1305_open(key, nonce, sealed, kAd));

  auto expect_refused = [&](std::span<const std::uint8_t> k, const XChaChaNonce& n,
                            std::span<const std::uint8_t> s, std::span<const std::uint8_t> ad,
                            const std::string& what) {
    auto opened = xchacha20poly1305_open(AeadKeyView(k.data(), 32), n, s, ad);
    ASSERT_FALSE(opened) << what;
    EXPECT_EQ(opened.error(), CryptoFailure::kDecryptionFailed) << what;
  };
  // Every byte of ciphertext and tag, one bit each.
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    auto damaged = sealed;
    damaged[i] ^= 0x01;
    expect_refused(
        key, nonce, damaged, kAd,
        (i < sealed.size() - kAeadTagSize ? "ciphertext byte " : "tag byte ") + std::to_string(i));
  }
  for (std::size_t i = 0; i < kAd.size(); ++i) {
    auto ad = kAd;
    ad[i] ^= 0x80;
    expect_refused(key, nonce, sealed, ad, "ad byte " + std::to_string(i));
  }
  auto other_key = key;
  other_key[31] ^= 1;
  expect_refused(other_key, nonce, sealed, kAd, "key");
  auto other_nonce = nonce;
  other_nonce[23] ^= 1;
  expect_refused(key, other_nonce, sealed, kAd, "nonce");
  expect_refused(key, nonce, std::span(sealed).first(sealed.size() - 1), kAd, "truncated");
  expect_refused(key, nonce, std::span(sealed).first(kAeadTagSize - 1), kAd, "shorter than a tag");
  expect_refused(key, nonce, sealed, {}, "ad dropped");
}

TEST(XChaCha20Poly1305Test, IntoVariantsRoundTripThroughSecretMemory) {
  const auto key = test_key();
  const auto nonce = test_xnonce();
  SecretBytes<32> secret(key);  // any 32 secret bytes
  std::array<std::uint8_t, 32 + kAeadTagSize> sealed{};
  ASSERT_TRUE(xchacha20poly1305_seal_into(key, nonce, secret.span(), kAd, sealed));

  SecretBytes<32> opened;
  ASSERT_TRUE(xchacha20poly1305_open_into(key, nonce, sealed, kAd, opened.span()));
  EXPECT_TRUE(std::equal(key.begin(), key.end(), opened.data()));

  // Output of the wrong size: refused, and an open leaves no partial plaintext.
  std::array<std::uint8_t, 31> short_out{};
  auto seal_short = xchacha20poly1305_seal_into(key, nonce, secret.span(), kAd, short_out);
  ASSERT_FALSE(seal_short);
  EXPECT_EQ(seal_short.error(), CryptoFailure::kEncryptionFailed);
  sealed[0] ^= 1;
  SecretBytes<32> damaged_out(key);
  ASSERT_FALSE(xchacha20poly1305_open_into(key, nonce, sealed, kAd, damaged_out.span()));
  EXPECT_TRUE(std::all_of(damaged_out.data(), damaged_out.data() + 32,
                          [](std::uint8_t b) { return b == 0; }));
}

TEST(XChaCha20Poly1305Test, EmptyPlaintextStillAuthenticatesTheAd) {
  const auto key = test_key();
  const auto nonce = test_xnonce();
  auto sealed = xchacha20poly1305_seal(key, nonce, {}, kAd);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), kAeadTagSize);
  auto opened = xchacha20poly1305_open(key, nonce, *sealed, kAd);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->empty());
  EXPECT_FALSE(xchacha20poly1305_open(key, nonce, *sealed, bytes_of("other place")));
}

TEST(ChaCha20Poly1305Test, NoiseNonceIsFourZeroBytesThenTheCounterLittleEndian) {
  EXPECT_EQ(to_hex(noise_chacha_nonce(0)), "000000000000000000000000");
  EXPECT_EQ(to_hex(noise_chacha_nonce(0x0102030405060708)), "000000000807060504030201");
  EXPECT_EQ(to_hex(noise_chacha_nonce(~std::uint64_t{0})), "00000000ffffffffffffffff");

  // Seal with one counter, open with it and refuse with the next one.
  const auto key = test_key();
  auto sealed = chacha20poly1305_seal(key, noise_chacha_nonce(7), bytes_of("hello"), {});
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(chacha20poly1305_open(key, noise_chacha_nonce(7), *sealed, {}));
  EXPECT_FALSE(chacha20poly1305_open(key, noise_chacha_nonce(8), *sealed, {}));
}

}  // namespace
}  // namespace crypto
