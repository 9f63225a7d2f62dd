// The PIN credential: a six-digit PIN together with the device secret that
// the user interface keeps in the system's secure store. A PIN slot opens
// only with both.
//
// Thread rules: like a plain value; move-only; both secrets are zeroed when
// the credential is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secret.h"
#include "expected/expected.h"
#include "foundation/errors/vault_error.h"
#include "foundation/vault/vault_key.h"

namespace tavrel::core::vault {

// The PIN length, as the error messages quote it.
inline constexpr std::size_t kPinLength = VaultError::kPinLength;

// True when `text` is exactly six bytes, each an ASCII digit "0" to "9".
bool is_valid_pin(std::string_view text);

class PinCredential {
 public:
  PinCredential(PinCredential&&) noexcept = default;
  PinCredential& operator=(PinCredential&&) noexcept = default;
  PinCredential(const PinCredential&) = delete;
  PinCredential& operator=(const PinCredential&) = delete;

  // The six ASCII digits; valid while the credential lives.
  std::span<const std::uint8_t, kPinLength> pin() const { return pin_.span(); }
  const DeviceSecret& device_secret() const { return device_secret_; }

 private:
  friend tavrel::Expected<PinCredential, VaultError> pin_credential(
      std::string_view pin, std::span<const std::uint8_t> device_secret);
  PinCredential() = default;

  ::crypto::SecretBytes<kPinLength> pin_;
  DeviceSecret device_secret_;
};

// The credential of `pin` and `device_secret`; both are copied, the caller
// stays responsible for wiping its own buffers. The PIN is checked first.
// Errors: VaultError invalid PIN format when the PIN is not exactly six ASCII
// digits; device secret invalid when the secret is not exactly 32 bytes.
tavrel::Expected<PinCredential, VaultError> pin_credential(
    std::string_view pin, std::span<const std::uint8_t> device_secret);

}  // namespace tavrel::core::vault
