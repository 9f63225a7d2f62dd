// What opens a key slot: a PIN credential or a biometric key, seen through
// one small interface that gives the slot kind and derives the slot's
// key-encryption key.
//
// FROZEN derivations (part of the stored format):
//   PIN slot:       Argon2id(secret = the six PIN digits, salt = slot id,
//                   the slot's costs) -> 32 bytes h;
//                   BLAKE3 derive_key(kPinSlotContext, h || device secret)
//   biometric slot: BLAKE3 derive_key(kBiometricSlotContext,
//                   biometric key || slot id)
//
// Thread rules: a SlotCredential borrows its credential, which must outlive
// it; any thread, no shared state.
#pragma once

#include <array>
#include <cstdint>

#include "crypto/secret.h"
#include "expected/expected.h"
#include "foundation/errors/crypto_error.h"
#include "foundation/vault/pin_credential.h"
#include "foundation/vault/slot_costs.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record.h"

namespace tavrel::core::vault {

// A slot's key-encryption key; derived on demand, never stored.
using SlotKek = ::crypto::SecretBytes<32>;

// The key-encryption key of a PIN slot (one Argon2id run at the slot's
// costs). Errors: CryptoError invalid key derivation parameters when Argon2id
// refuses the costs (passes 0, memory below 8 KiB or below 8 KiB per lane,
// lanes 0 or above 16,777,215) or fails.
tavrel::Expected<SlotKek, CryptoError> derive_pin_slot_kek(const PinCredential& credential,
                                                           const SlotId& slot_id,
                                                           const SlotCosts& costs);

// The key-encryption key of a biometric slot. Cannot fail.
SlotKek derive_biometric_slot_kek(const BiometricKey& key, const SlotId& slot_id);

class SlotCredential {
 public:
  // Both borrow: the credential must outlive this view.
  SlotCredential(const PinCredential& pin) : pin_(&pin) {}  // NOLINT: implicit on purpose
  SlotCredential(const BiometricKey& biometric) : biometric_(&biometric) {}  // NOLINT

  SlotKind kind() const { return pin_ ? SlotKind::Pin : SlotKind::Biometric; }

  // The key-encryption key for the slot `slot_id` made with `costs` (which a
  // biometric slot does not use). Errors: those of derive_pin_slot_kek.
  tavrel::Expected<SlotKek, CryptoError> derive_kek(const SlotId& slot_id,
                                                    const SlotCosts& costs) const;

 private:
  const PinCredential* pin_ = nullptr;
  const BiometricKey* biometric_ = nullptr;
};

}  // namespace tavrel::core::vault
