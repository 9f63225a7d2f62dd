#include "crypto/noise_cipher_state.h"

#include <algorithm>
#include <limits>

#include "crypto/aead.h"
#include "crypto/wipe.h"

namespace crypto::noise {
namespace {

// Reserved by the framework (future rekeying); never used as a nonce.
constexpr std::uint64_t kReservedNonce = std::numeric_limits<std::uint64_t>::max();

static_assert(kAeadTagSize == kTagSize);
static_assert(kAeadKeySize == kKeySize);

// The keyed operations at an explicit nonce; neither moves a counter.
tavrel::Expected<void, Failure> seal_at(std::span<const std::uint8_t, kKeySize> key,
                                        std::uint64_t nonce, std::span<const std::uint8_t> ad,
                                        std::span<std::uint8_t> buffer) {
  if (buffer.size() < kTagSize) return tavrel::make_unexpected(Failure::kMessageTooShort);
  if (buffer.size() > kMaxMessageSize) return tavrel::make_unexpected(Failure::kMessageTooLong);
  if (!chacha20poly1305_seal_in_place(key, noise_chacha_nonce(nonce), buffer, ad)) {
    return tavrel::make_unexpected(Failure::kMessageTooLong);
  }
  return {};
}

tavrel::Expected<void, Failure> open_at(std::span<const std::uint8_t, kKeySize> key,
                                        std::uint64_t nonce, std::span<const std::uint8_t> ad,
                                        std::span<const std::uint8_t> ciphertext,
                                        std::span<std::uint8_t> out) {
  if (ciphertext.size() > kMaxMessageSize) {
    wipe(out);
    return tavrel::make_unexpected(Failure::kMessageTooLong);
  }
  if (ciphertext.size() < kTagSize) {
    wipe(out);
    return tavrel::make_unexpected(Failure::kMessageTooShort);
  }
  // The cipher wipes `out` itself when it refuses.
  if (!chacha20poly1305_open_into(key, noise_chacha_nonce(nonce), ciphertext, ad, out)) {
    return tavrel::make_unexpected(Failure::kDecryptionFailed);
  }
  return {};
}

}  // namespace

CipherState::CipherState(CipherState&& other) noexcept
    : key_(std::move(other.key_)), has_key_(other.has_key_), nonce_(other.nonce_) {
  other.has_key_ = false;
  other.nonce_ = 0;
}

CipherState& CipherState::operator=(CipherState&& other) noexcept {
  if (this != &other) {
    key_ = std::move(other.key_);
    has_key_ = other.has_key_;
    nonce_ = other.nonce_;
    other.has_key_ = false;
    other.nonce_ = 0;
  }
  return *this;
}

void CipherState::initialize_key(std::span<const std::uint8_t, kKeySize> key) {
  key_ = SecretBytes<kKeySize>(key);
  has_key_ = true;
  nonce_ = 0;
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> CipherState::encrypt_with_ad(
    std::span<const std::uint8_t> ad, std::span<const std::uint8_t> plaintext) {
  if (!has_key_) {
    if (plaintext.size() > kMaxMessageSize)
      return tavrel::make_unexpected(Failure::kMessageTooLong);
    return std::vector<std::uint8_t>(plaintext.begin(), plaintext.end());
  }
  if (nonce_ == kReservedNonce) return tavrel::make_unexpected(Failure::kNonceExhausted);
  if (plaintext.size() > kMaxTransportPlaintextSize) {
    return tavrel::make_unexpected(Failure::kMessageTooLong);
  }
  // The cipher refuses only plaintexts far beyond the limit checked above.
  auto ciphertext = chacha20poly1305_seal(key_.span(), noise_chacha_nonce(nonce_), plaintext, ad);
  if (!ciphertext) return tavrel::make_unexpected(Failure::kMessageTooLong);
  ++nonce_;
  return std::move(*ciphertext);
}

tavrel::Expected<void, Failure> CipherState::encrypt_with_ad_in_place(
    std::span<const std::uint8_t> ad, std::span<std::uint8_t> buffer) {
  if (!has_key_) return tavrel::make_unexpected(Failure::kOutOfTurn);
  if (buffer.size() < kTagSize) return tavrel::make_unexpected(Failure::kMessageTooShort);
  if (buffer.size() > kMaxMessageSize) return tavrel::make_unexpected(Failure::kMessageTooLong);
  if (nonce_ == kReservedNonce) return tavrel::make_unexpected(Failure::kNonceExhausted);
  TAVREL_TRY(seal_at(key_.span(), nonce_, ad, buffer));
  ++nonce_;
  return {};
}

tavrel::Expected<std::vector<std::uint8_t>, Failure> CipherState::decrypt_with_ad(
    std::span<const std::uint8_t> ad, std::span<const std::uint8_t> ciphertext) {
  std::size_t size = ciphertext.size();
  if (has_key_) size = size >= kTagSize ? size - kTagSize : 0;
  std::vector<std::uint8_t> plaintext(size);
  TAVREL_TRY(decrypt_with_ad_into(ad, ciphertext, plaintext));
  return plaintext;
}

tavrel::Expected<void, Failure> CipherState::decrypt_with_ad_into(
    std::span<const std::uint8_t> ad, std::span<const std::uint8_t> ciphertext,
    std::span<std::uint8_t> out) {
  const auto refuse = [out](Failure failure) {
    wipe(out);
    return tavrel::make_unexpected(failure);
  };
  if (ciphertext.size() > kMaxMessageSize) return refuse(Failure::kMessageTooLong);
  if (!has_key_) {
    if (out.size() != ciphertext.size()) return refuse(Failure::kDecryptionFailed);
    std::copy(ciphertext.begin(), ciphertext.end(), out.begin());
    return {};
  }
  if (nonce_ == kReservedNonce) return refuse(Failure::kNonceExhausted);
  TAVREL_TRY(open_at(key_.span(), nonce_, ad, ciphertext, out));
  ++nonce_;
  return {};
}

tavrel::Expected<NonceRun, Failure> CipherState::start_run(std::size_t count) const {
  if (!has_key_) return tavrel::make_unexpected(Failure::kOutOfTurn);
  // Single operations stop at the reserved nonce: the run's last nonce
  // must lie below it.
  if (count > kReservedNonce - nonce_) return tavrel::make_unexpected(Failure::kNonceExhausted);
  return NonceRun(key_.clone(), nonce_, count);
}

void CipherState::finish_run(const NonceRun& run, std::size_t done) {
  nonce_ = run.first_ + std::min<std::uint64_t>(done, run.count_);
}

tavrel::Expected<void, Failure> NonceRun::seal_in_place(std::size_t index,
                                                        std::span<const std::uint8_t> ad,
                                                        std::span<std::uint8_t> buffer) const {
  return seal_at(key_.span(), first_ + index, ad, buffer);
}

tavrel::Expected<void, Failure> NonceRun::open_into(std::size_t index,
                                                    std::span<const std::uint8_t> ad,
                                                    std::span<const std::uint8_t> ciphertext,
                                                    std::span<std::uint8_t> out) const {
  return open_at(key_.span(), first_ + index, ad, ciphertext, out);
}

}  // namespace crypto::noise
