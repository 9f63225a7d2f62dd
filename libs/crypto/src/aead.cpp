#include "crypto/aead.h"

#include <sodium.h>

#include "crypto/wipe.h"
#include "sodium_runtime.h"

namespace crypto {

static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == kAeadKeySize);
static_assert(crypto_aead_xchacha20poly1305_ietf_ABYTES == kAeadTagSize);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == kXChaCha20Poly1305NonceSize);
static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == kAeadKeySize);
static_assert(crypto_aead_chacha20poly1305_ietf_ABYTES == kAeadTagSize);
static_assert(crypto_aead_chacha20poly1305_ietf_NPUBBYTES == kChaCha20Poly1305NonceSize);

namespace {

// The two ciphers differ only in their libsodium entry points and limits.
struct Cipher {
  int (*encrypt)(unsigned char*, unsigned long long*, const unsigned char*, unsigned long long,
                 const unsigned char*, unsigned long long, const unsigned char*,
                 const unsigned char*, const unsigned char*);
  int (*decrypt)(unsigned char*, unsigned long long*, unsigned char*, const unsigned char*,
                 unsigned long long, const unsigned char*, unsigned long long, const unsigned char*,
                 const unsigned char*);
  std::size_t (*max_plaintext)();
};

const Cipher kXChaCha{&crypto_aead_xchacha20poly1305_ietf_encrypt,
                      &crypto_aead_xchacha20poly1305_ietf_decrypt,
                      &crypto_aead_xchacha20poly1305_ietf_messagebytes_max};
const Cipher kChaCha{&crypto_aead_chacha20poly1305_ietf_encrypt,
                     &crypto_aead_chacha20poly1305_ietf_decrypt,
                     &crypto_aead_chacha20poly1305_ietf_messagebytes_max};

tavrel::Expected<void, CryptoFailure> seal_into(const Cipher& cipher, AeadKeyView key,
                                                const std::uint8_t* nonce,
                                                std::span<const std::uint8_t> plaintext,
                                                std::span<const std::uint8_t> ad,
                                                std::span<std::uint8_t> out) {
  detail::ensure_sodium();
  if (plaintext.size() > cipher.max_plaintext() || out.size() != plaintext.size() + kAeadTagSize) {
    return tavrel::make_unexpected(CryptoFailure::kEncryptionFailed);
  }
  unsigned long long written = 0;
  if (cipher.encrypt(out.data(), &written, plaintext.data(), plaintext.size(), ad.data(), ad.size(),
                     nullptr, nonce, key.data()) != 0 ||
      written != out.size()) {
    return tavrel::make_unexpected(CryptoFailure::kEncryptionFailed);
  }
  return {};
}

tavrel::Expected<void, CryptoFailure> open_into(const Cipher& cipher, AeadKeyView key,
                                                const std::uint8_t* nonce,
                                                std::span<const std::uint8_t> sealed,
                                                std::span<const std::uint8_t> ad,
                                                std::span<std::uint8_t> out) {
  detail::ensure_sodium();
  if (sealed.size() < kAeadTagSize || out.size() != sealed.size() - kAeadTagSize) {
    wipe(out);
    return tavrel::make_unexpected(CryptoFailure::kDecryptionFailed);
  }
  unsigned long long written = 0;
  if (cipher.decrypt(out.data(), &written, nullptr, sealed.data(), sealed.size(), ad.data(),
                     ad.size(), nonce, key.data()) != 0 ||
      written != out.size()) {
    wipe(out);
    return tavrel::make_unexpected(CryptoFailure::kDecryptionFailed);
  }
  return {};
}

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> seal(
    const Cipher& cipher, AeadKeyView key, const std::uint8_t* nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad) {
  if (plaintext.size() > cipher.max_plaintext()) {
    return tavrel::make_unexpected(CryptoFailure::kEncryptionFailed);
  }
  std::vector<std::uint8_t> out(plaintext.size() + kAeadTagSize);
  TAVREL_TRY(seal_into(cipher, key, nonce, plaintext, ad, out));
  return out;
}

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> open(
    const Cipher& cipher, AeadKeyView key, const std::uint8_t* nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad) {
  if (sealed.size() < kAeadTagSize) {
    return tavrel::make_unexpected(CryptoFailure::kDecryptionFailed);
  }
  std::vector<std::uint8_t> out(sealed.size() - kAeadTagSize);
  TAVREL_TRY(open_into(cipher, key, nonce, sealed, ad, out));
  return out;
}

}  // namespace

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> xchacha20poly1305_seal(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad) {
  return seal(kXChaCha, key, nonce.data(), plaintext, ad);
}

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> xchacha20poly1305_open(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad) {
  return open(kXChaCha, key, nonce.data(), sealed, ad);
}

tavrel::Expected<void, CryptoFailure> xchacha20poly1305_seal_into(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out) {
  return seal_into(kXChaCha, key, nonce.data(), plaintext, ad, out);
}

tavrel::Expected<void, CryptoFailure> xchacha20poly1305_open_into(
    AeadKeyView key, std::span<const std::uint8_t, kXChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out) {
  return open_into(kXChaCha, key, nonce.data(), sealed, ad, out);
}

ChaChaNonce noise_chacha_nonce(std::uint64_t n) {
  ChaChaNonce nonce{};
  for (int i = 0; i < 8; ++i) nonce[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
  return nonce;
}

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> chacha20poly1305_seal(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad) {
  return seal(kChaCha, key, nonce.data(), plaintext, ad);
}

tavrel::Expected<std::vector<std::uint8_t>, CryptoFailure> chacha20poly1305_open(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad) {
  return open(kChaCha, key, nonce.data(), sealed, ad);
}

tavrel::Expected<void, CryptoFailure> chacha20poly1305_seal_into(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out) {
  return seal_into(kChaCha, key, nonce.data(), plaintext, ad, out);
}

tavrel::Expected<void, CryptoFailure> chacha20poly1305_seal_in_place(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<std::uint8_t> buffer, std::span<const std::uint8_t> ad) {
  detail::ensure_sodium();
  if (buffer.size() < kAeadTagSize ||
      buffer.size() - kAeadTagSize > crypto_aead_chacha20poly1305_ietf_messagebytes_max()) {
    return tavrel::make_unexpected(CryptoFailure::kEncryptionFailed);
  }
  const std::size_t size = buffer.size() - kAeadTagSize;
  // The stream cipher reads each block before it writes it, so the
  // ciphertext may take the plaintext's place.
  if (crypto_aead_chacha20poly1305_ietf_encrypt_detached(
          buffer.data(), buffer.data() + size, nullptr, buffer.data(), size, ad.data(), ad.size(),
          nullptr, nonce.data(), key.data()) != 0) {
    return tavrel::make_unexpected(CryptoFailure::kEncryptionFailed);
  }
  return {};
}

tavrel::Expected<void, CryptoFailure> chacha20poly1305_open_into(
    AeadKeyView key, std::span<const std::uint8_t, kChaCha20Poly1305NonceSize> nonce,
    std::span<const std::uint8_t> sealed, std::span<const std::uint8_t> ad,
    std::span<std::uint8_t> out) {
  return open_into(kChaCha, key, nonce.data(), sealed, ad, out);
}

}  // namespace crypto
