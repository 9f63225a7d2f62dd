// The 32-byte secrets of the vault: the master key, the device secret and
// the biometric key, each its own type so that one cannot be passed where
// another is meant.
//
// Each is move-only, holds its bytes inline and zeroes them when it is
// released or moved from (through ::crypto::wipe, which tests can observe).
// Never print or log their contents.
//
// Thread rules: like a plain value; concurrent reads are fine, a write needs
// exclusive access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "crypto/crypto_failure.h"
#include "crypto/random.h"
#include "crypto/secret.h"
#include "expected/expected.h"

namespace tavrel::core::vault {

inline constexpr std::size_t kVaultKeySize = 32;

// A 32-byte secret of one role. `Role` is an empty tag type.
template <class Role>
class VaultKey {
 public:
  static constexpr std::size_t kSize = kVaultKeySize;

  // All zero.
  VaultKey() = default;
  // Copies `bytes` in; the caller stays responsible for wiping its source.
  explicit VaultKey(std::span<const std::uint8_t, kSize> bytes) : bytes_(bytes) {}
  // Takes over `bytes` (left zeroed).
  explicit VaultKey(::crypto::SecretBytes<kSize>&& bytes) : bytes_(std::move(bytes)) {}

  VaultKey(VaultKey&&) noexcept = default;
  VaultKey& operator=(VaultKey&&) noexcept = default;
  VaultKey(const VaultKey&) = delete;
  VaultKey& operator=(const VaultKey&) = delete;
  ~VaultKey() = default;  // the SecretBytes member wipes itself

  // 32 bytes from the system random source. Errors: kRandomUnavailable.
  static tavrel::Expected<VaultKey, ::crypto::CryptoFailure> random() {
    auto bytes = ::crypto::random_secret<kSize>();
    if (!bytes) return tavrel::make_unexpected(bytes.error());
    return VaultKey(std::move(*bytes));
  }

  // A deliberate second copy.
  VaultKey clone() const { return VaultKey(bytes_.span()); }

  // Views valid while this key lives.
  std::span<const std::uint8_t, kSize> span() const { return bytes_.span(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  friend bool operator==(const VaultKey& a, const VaultKey& b) {
    // Constant-time comparison: keys are compared only in tests and checks
    // where timing must not reveal a prefix.
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < kSize; ++i) diff |= a.bytes_.data()[i] ^ b.bytes_.data()[i];
    return diff == 0;
  }

 private:
  ::crypto::SecretBytes<kSize> bytes_;
};

struct MasterKeyRole {};
struct DeviceSecretRole {};
struct BiometricKeyRole {};

// The key from which every key of the vault's data is derived; spelt by the
// recovery code, held sealed in each key slot, never stored in the clear.
using MasterKey = VaultKey<MasterKeyRole>;
// The secret that the user interface keeps in the system's secure store; a
// PIN slot opens only with the PIN and this secret together.
using DeviceSecret = VaultKey<DeviceSecretRole>;
// The key that the user interface keeps behind the platform's biometric
// protection; it opens the biometric slot.
using BiometricKey = VaultKey<BiometricKeyRole>;

}  // namespace tavrel::core::vault
