#pragma once

#include <cstdint>
#include <span>

#include "crypto/ed25519.h"

namespace tavrel::core {

// A device's Ed25519 key pair; its public half is the device's DeviceKey.
// Move-only; the secret is zeroed when released.
using DeviceSigningKey = crypto::Ed25519SigningKey;

// The key pair of RFC 8032's key generation from a 32-byte seed. Cannot
// fail. Thread rules: any thread.
DeviceSigningKey device_signing_key(std::span<const std::uint8_t, 32> seed);

}  // namespace tavrel::core
