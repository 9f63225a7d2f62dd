// The CipherState of the Noise framework with ChaChaPoly: an optional
// 32-byte key and a 64-bit nonce counter. With a key, every encryption or
// decryption uses ChaCha20-Poly1305 (IETF) under the nonce 4 zero bytes ||
// the counter little-endian, then advances the counter; without a key both
// pass the bytes through unchanged (the first handshake messages).
//
// The nonce 2^64-1 is reserved by the framework: a state whose counter has
// reached it refuses every further encryption and decryption.
//
// A NonceRun takes consecutive nonces at once, so that their messages can be
// sealed or opened out of order or on several threads together; the
// counter then moves as far as single operations would have moved it.
//
// Thread rules: a plain value; one thread at a time. A run's operations
// only read its own copy of the key and may run on any threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "crypto/noise_constants.h"
#include "crypto/noise_failure.h"
#include "crypto/secret.h"
#include "expected/expected.h"

namespace crypto::noise {

class CipherState;

// Consecutive nonces of one keyed cipher state, from the one that was next
// when the run started, with a copy of its key (wiped with the run), so a
// run may outlive its state and be used on any threads at once. Made by
// CipherState::start_run; the state must not seal or open anything else
// until finish_run tells it how far the run went.
class NonceRun {
 public:
  NonceRun(NonceRun&&) noexcept = default;
  NonceRun& operator=(NonceRun&&) noexcept = default;

  std::size_t size() const { return count_; }
  std::uint64_t first() const { return first_; }

  // Message `index` of the run, sealed or opened as the state's in-place
  // encryption and decryption into memory would at nonce first + index,
  // with their errors (exhaustion was checked when the run started).
  // REQUIRES: index < size().
  tavrel::Expected<void, Failure> seal_in_place(std::size_t index, std::span<const std::uint8_t> ad,
                                                std::span<std::uint8_t> buffer) const;
  tavrel::Expected<void, Failure> open_into(std::size_t index, std::span<const std::uint8_t> ad,
                                            std::span<const std::uint8_t> ciphertext,
                                            std::span<std::uint8_t> out) const;

 private:
  friend class CipherState;
  NonceRun(SecretBytes<kKeySize> key, std::uint64_t first, std::size_t count)
      : key_(std::move(key)), first_(first), count_(count) {}

  SecretBytes<kKeySize> key_;
  std::uint64_t first_;
  std::size_t count_;
};

class CipherState {
 public:
  // A state with no key (InitializeKey(empty)) and nonce 0.
  CipherState() = default;
  // Moving hands over the key; the source is left without a key.
  CipherState(CipherState&& other) noexcept;
  CipherState& operator=(CipherState&& other) noexcept;
  CipherState(const CipherState&) = delete;
  CipherState& operator=(const CipherState&) = delete;
  ~CipherState() = default;  // the key zeroes itself

  // InitializeKey: takes a copy of `key` (the caller wipes its own) and
  // resets the nonce to 0.
  void initialize_key(std::span<const std::uint8_t, kKeySize> key);
  bool has_key() const { return has_key_; }

  // SetNonce / the current counter: the nonce the next operation uses.
  void set_nonce(std::uint64_t nonce) { nonce_ = nonce; }
  std::uint64_t nonce() const { return nonce_; }

  // EncryptWithAd: with a key, the ciphertext (plaintext size + 16 bytes)
  // of `plaintext` bound to `ad`, and the nonce advances. Without a key, a
  // copy of `plaintext`. Errors (nothing changes): kNonceExhausted at nonce
  // 2^64-1; kMessageTooLong when the output would exceed 65535 bytes.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> encrypt_with_ad(
      std::span<const std::uint8_t> ad, std::span<const std::uint8_t> plaintext);

  // EncryptWithAd in place, with a key: `buffer` holds the plaintext and 16
  // bytes of room after it, and is left holding the ciphertext. Errors
  // (nothing changes): kOutOfTurn without a key; kMessageTooShort when
  // `buffer` is shorter than the tag; kMessageTooLong over 65535 bytes;
  // kNonceExhausted.
  tavrel::Expected<void, Failure> encrypt_with_ad_in_place(std::span<const std::uint8_t> ad,
                                                           std::span<std::uint8_t> buffer);

  // DecryptWithAd: with a key, the plaintext of `ciphertext` (which ends in
  // its 16-byte tag) checked against `ad`, and the nonce advances. Without a
  // key, a copy of `ciphertext`. Errors (the nonce does not advance):
  // kNonceExhausted; kMessageTooLong over 65535 bytes; kMessageTooShort
  // below the tag's 16 bytes; kDecryptionFailed when the tag does not verify.
  tavrel::Expected<std::vector<std::uint8_t>, Failure> decrypt_with_ad(
      std::span<const std::uint8_t> ad, std::span<const std::uint8_t> ciphertext);

  // DecryptWithAd into memory of the caller's: as above, the plaintext
  // written to `out`, which is wiped on any error. REQUIRES: `out` has the
  // plaintext's size (ciphertext.size() - 16 with a key, ciphertext.size()
  // without; kDecryptionFailed otherwise).
  tavrel::Expected<void, Failure> decrypt_with_ad_into(std::span<const std::uint8_t> ad,
                                                       std::span<const std::uint8_t> ciphertext,
                                                       std::span<std::uint8_t> out);

  // A run of `count` nonces from the current one, the counter unmoved.
  // Errors: kOutOfTurn without a key; kNonceExhausted when the run would
  // reach nonce 2^64-1.
  tavrel::Expected<NonceRun, Failure> start_run(std::size_t count) const;
  // Ends `run` with its first `done` messages sealed or opened: the counter
  // stands where `done` single operations would have left it.
  // REQUIRES: `run` came from this state, nothing else used it since, and
  // done <= run.size().
  void finish_run(const NonceRun& run, std::size_t done);

 private:
  SecretBytes<kKeySize> key_;
  bool has_key_ = false;
  std::uint64_t nonce_ = 0;
};

}  // namespace crypto::noise
