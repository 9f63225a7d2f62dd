#include "foundation/vault/vault_key_derivation.h"

#include "crypto/blake3.h"
#include "foundation/vault/vault_contexts.h"

namespace tavrel::core::vault {

::crypto::SecretBytes<32> derive_vault_key(std::string_view context,
                                           std::span<const std::uint8_t> material) {
  ::crypto::SecretBytes<32> out;
  ::crypto::blake3_derive_key(context, material, out.span());
  return out;
}

KeyCheck master_key_check(const MasterKey& key) {
  KeyCheck check{};
  ::crypto::blake3_derive_key(kMasterKeyCheckContext, key.span(), check);
  return check;
}

KeyFingerprint retired_key_fingerprint(const MasterKey& key,
                                       std::span<const std::uint8_t, 16> vault_id) {
  ::crypto::Blake3 hasher = ::crypto::Blake3::keyed(key.span());
  hasher.update(std::span(reinterpret_cast<const std::uint8_t*>(kRetiredKeyLabel.data()),
                          kRetiredKeyLabel.size()));
  hasher.update(vault_id);
  KeyFingerprint fingerprint{};
  hasher.finalize(fingerprint);
  return fingerprint;
}

bool key_checks_equal(const KeyCheck& a, const KeyCheck& b) {
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

}  // namespace tavrel::core::vault
