// Feeds arbitrary public keys, signatures and messages to strict Ed25519
// verification (what a peer controls in its signed hello). It must never
// crash and never accept: a forgery found at random would be a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/ed25519.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFixed = crypto::kEd25519PublicKeySize + crypto::kEd25519SignatureSize;
  if (size < kFixed) return 0;
  const std::span<const std::uint8_t, crypto::kEd25519PublicKeySize> public_key(data, 32);
  const std::span<const std::uint8_t, crypto::kEd25519SignatureSize> signature(data + 32, 64);
  const std::span<const std::uint8_t> message(data + kFixed, size - kFixed);
  if (crypto::ed25519_verify(public_key, message, signature)) __builtin_trap();
  return 0;
}
