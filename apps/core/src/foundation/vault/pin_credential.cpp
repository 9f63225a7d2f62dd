#include "foundation/vault/pin_credential.h"

#include <algorithm>

namespace tavrel::core::vault {

bool is_valid_pin(std::string_view text) {
  return text.size() == kPinLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

tavrel::Expected<PinCredential, VaultError> pin_credential(
    std::string_view pin, std::span<const std::uint8_t> device_secret) {
  if (!is_valid_pin(pin))
    return tavrel::make_unexpected(VaultError(VaultError::Kind::kInvalidPinFormat));
  if (device_secret.size() != kVaultKeySize) {
    return tavrel::make_unexpected(VaultError(VaultError::Kind::kDeviceSecretInvalid));
  }
  PinCredential credential;
  std::copy(pin.begin(), pin.end(), credential.pin_.data());
  credential.device_secret_ = DeviceSecret(
      std::span<const std::uint8_t, kVaultKeySize>(device_secret.data(), kVaultKeySize));
  return credential;
}

}  // namespace tavrel::core::vault
