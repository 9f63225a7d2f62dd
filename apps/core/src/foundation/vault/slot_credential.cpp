#include "foundation/vault/slot_credential.h"

#include <algorithm>

#include "foundation/vault/argon2id_key.h"
#include "foundation/vault/vault_contexts.h"
#include "foundation/vault/vault_key_derivation.h"

namespace tavrel::core::vault {

tavrel::Expected<SlotKek, CryptoError> derive_pin_slot_kek(const PinCredential& credential,
                                                           const SlotId& slot_id,
                                                           const SlotCosts& costs) {
  auto hash = argon2id_key(credential.pin(), slot_id, costs.memory_kib, costs.passes, costs.lanes);
  if (!hash) return tavrel::make_unexpected(hash.error());
  ::crypto::SecretBytes<64> material;
  std::copy(hash->span().begin(), hash->span().end(), material.data());
  const auto secret = credential.device_secret().span();
  std::copy(secret.begin(), secret.end(), material.data() + 32);
  return derive_vault_key(kPinSlotContext, material.span());
}

SlotKek derive_biometric_slot_kek(const BiometricKey& key, const SlotId& slot_id) {
  ::crypto::SecretBytes<48> material;
  std::copy(key.span().begin(), key.span().end(), material.data());
  std::copy(slot_id.begin(), slot_id.end(), material.data() + 32);
  return derive_vault_key(kBiometricSlotContext, material.span());
}

tavrel::Expected<SlotKek, CryptoError> SlotCredential::derive_kek(const SlotId& slot_id,
                                                                  const SlotCosts& costs) const {
  if (pin_) return derive_pin_slot_kek(*pin_, slot_id, costs);
  return derive_biometric_slot_kek(*biometric_, slot_id);
}

}  // namespace tavrel::core::vault
