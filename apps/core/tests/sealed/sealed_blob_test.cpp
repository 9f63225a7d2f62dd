#include "foundation/storage/sealed_blob.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "crypto/aead.h"
#include "crypto/random.h"

namespace tavrel::core {
namespace {

std::array<std::uint8_t, 32> key_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(fill + i);
  return key;
}

const auto kKey = key_of(1);
const std::string kAd = "settings/sync.identity";

Bytes seal_or_fail(ByteView plaintext, std::string_view ad = kAd) {
  auto blob = seal_blob(kKey, plaintext, text_bytes(ad));
  EXPECT_TRUE(blob);
  return blob ? *blob : Bytes{};
}

void expect_refused(ByteView blob, std::string_view ad = kAd, const char* why = "") {
  auto opened = open_sealed_blob(kKey, blob, text_bytes(ad));
  ASSERT_FALSE(opened) << why;
  EXPECT_EQ(opened.error(), CryptoError::kDecryptionFailed) << why;
  EXPECT_EQ(crypto_error_message(opened.error()), "decryption failed");
}

TEST(SealedBlobTest, LayoutIsVersionNonceCiphertextTag) {
  for (std::size_t n : {0u, 1u, 16u, 1000u}) {
    const Bytes plaintext(n, 0x42);
    const Bytes blob = seal_or_fail(plaintext);
    ASSERT_EQ(blob.size(), n + 41);
    EXPECT_EQ(blob[0], 1);
    // Bytes 1..24 are the nonce and the rest is what the cipher itself
    // makes with it: ciphertext then tag.
    std::array<std::uint8_t, 24> nonce{};
    std::copy(blob.begin() + 1, blob.begin() + 25, nonce.begin());
    auto direct = ::crypto::xchacha20poly1305_seal(kKey, nonce, plaintext, text_bytes(kAd));
    ASSERT_TRUE(direct);
    EXPECT_EQ(Bytes(blob.begin() + 25, blob.end()), *direct);
    EXPECT_EQ(*open_sealed_blob(kKey, blob, text_bytes(kAd)), plaintext);
  }
}

TEST(SealedBlobTest, EachSealingDrawsAFreshNonce) {
  const Bytes plaintext = {1, 2, 3};
  const Bytes first = seal_or_fail(plaintext);
  const Bytes second = seal_or_fail(plaintext);
  EXPECT_NE(Bytes(first.begin() + 1, first.begin() + 25),
            Bytes(second.begin() + 1, second.begin() + 25));
  EXPECT_EQ(*open_sealed_blob(kKey, first, text_bytes(kAd)), plaintext);
  EXPECT_EQ(*open_sealed_blob(kKey, second, text_bytes(kAd)), plaintext);
}

TEST(SealedBlobTest, ShortAndMalformedBlobsAreRefused) {
  const Bytes valid = seal_or_fail(Bytes{});
  expect_refused(Bytes{}, kAd, "empty");
  expect_refused(Bytes(valid.begin(), valid.begin() + 24), kAd, "24 bytes");
  expect_refused(Bytes(valid.begin(), valid.begin() + 25), kAd, "25 bytes");
  expect_refused(Bytes(valid.begin(), valid.begin() + 40), kAd, "40 bytes");
  Bytes version_two = valid;
  version_two[0] = 2;
  expect_refused(version_two, kAd, "version 2");
  // The tag itself still verifies: only the version byte refuses it.
  std::array<std::uint8_t, 24> nonce{};
  std::copy(valid.begin() + 1, valid.begin() + 25, nonce.begin());
  EXPECT_TRUE(::crypto::xchacha20poly1305_open(kKey, nonce, ByteView(version_two).subspan(25),
                                               text_bytes(kAd)));
}

TEST(SealedBlobTest, EveryChangedByteRefusesToOpen) {
  const Bytes plaintext = {'p', 'a', 'y', 'l', 'o', 'a', 'd'};
  const Bytes blob = seal_or_fail(plaintext);
  for (std::size_t i = 0; i < blob.size(); ++i) {
    Bytes damaged = blob;
    damaged[i] ^= 0x01;
    expect_refused(damaged, kAd, ("byte " + std::to_string(i)).c_str());
  }
  for (std::size_t i = 0; i < kAd.size(); ++i) {
    std::string other = kAd;
    other[i] ^= 0x01;
    expect_refused(blob, other, ("associated data byte " + std::to_string(i)).c_str());
  }
  expect_refused(blob, "settings/sync.identit", "shorter associated data");
  expect_refused(blob, "settings/crdt.generation.system", "another setting");
  auto other_key = open_sealed_blob(key_of(2), blob, text_bytes(kAd));
  EXPECT_FALSE(other_key);
  Bytes out(plaintext.size(), 0xEE);
  EXPECT_FALSE(open_sealed_blob_into(key_of(2), blob, text_bytes(kAd), out));
  EXPECT_EQ(out, Bytes(plaintext.size(), 0)) << "a refused open leaves zeros";
  ASSERT_TRUE(open_sealed_blob_into(kKey, blob, text_bytes(kAd), out));
  EXPECT_EQ(out, plaintext);
}

TEST(SealedBlobTest, NoNonceNoBlob) {
  ::crypto::ScopedRandomFailure failing;
  auto blob = seal_blob(kKey, Bytes{1}, text_bytes(kAd));
  ASSERT_FALSE(blob);
  EXPECT_EQ(blob.error(), CryptoError::kRandomUnavailable);
}

}  // namespace
}  // namespace tavrel::core
