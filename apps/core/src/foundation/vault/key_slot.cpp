#include "foundation/vault/key_slot.h"

#include <algorithm>
#include <string_view>

#include "crypto/random.h"
#include "crypto/wipe.h"
#include "foundation/storage/sealed_blob.h"

namespace tavrel::core::vault {
namespace {

constexpr std::string_view kSlotAssociatedDataPrefix = "vault/slot/";

VaultError crypto_failure(CryptoError error) { return VaultError::crypto(error); }

}  // namespace

Bytes slot_associated_data(SlotKind kind, const VaultId& vault_id) {
  const std::string_view kind_text = slot_kind_text(kind);
  // Sized once and filled in place (appending piecewise trips a false
  // overflow warning of g++ 12 at -O2).
  Bytes ad(kSlotAssociatedDataPrefix.size() + kind_text.size() + 1 + vault_id.size());
  std::uint8_t* out = ad.data();
  out = std::copy(kSlotAssociatedDataPrefix.begin(), kSlotAssociatedDataPrefix.end(), out);
  out = std::copy(kind_text.begin(), kind_text.end(), out);
  *out++ = '/';
  std::copy(vault_id.begin(), vault_id.end(), out);
  return ad;
}

Expected<void, VaultError> seal_key_slot(VaultRecord& record, const SlotCredential& credential,
                                         const MasterKey& master_key, const SlotCosts& costs) {
  auto slot_id = ::crypto::random_array<16>();
  if (!slot_id) return make_unexpected(crypto_failure(CryptoError::kRandomUnavailable));
  auto kek = credential.derive_kek(*slot_id, costs);
  if (!kek) return make_unexpected(crypto_failure(kek.error()));
  auto sealed = seal_blob(kek->span(), master_key.span(),
                          slot_associated_data(credential.kind(), record.vault_id));
  if (!sealed) return make_unexpected(crypto_failure(sealed.error()));

  std::erase_if(record.slots, [&](const KeySlot& s) { return s.kind == credential.kind(); });
  KeySlot slot;
  slot.kind = credential.kind();
  slot.slot_id = *slot_id;
  slot.memory_kib = costs.memory_kib;
  slot.passes = costs.passes;
  slot.lanes = costs.lanes;
  slot.sealed_key = std::move(*sealed);
  record.slots.push_back(std::move(slot));
  return {};
}

Expected<std::optional<MasterKey>, VaultError> open_key_slot(const VaultRecord& record,
                                                             const KeySlot& slot,
                                                             const SlotCredential& credential) {
  const SlotCosts costs{slot.memory_kib, slot.passes, slot.lanes};
  auto kek = credential.derive_kek(slot.slot_id, costs);
  if (!kek) return make_unexpected(crypto_failure(kek.error()));
  auto plain = open_sealed_blob(kek->span(), slot.sealed_key,
                                slot_associated_data(slot.kind, record.vault_id));
  if (!plain) return std::optional<MasterKey>();
  // The plaintext is key material: wipe the buffer before it is released.
  struct Wiper {
    Bytes& bytes;
    ~Wiper() { ::crypto::wipe(bytes); }
  } wiper{*plain};
  if (plain->size() != kVaultKeySize) {
    return make_unexpected(crypto_failure(CryptoError::kInvalidKeyMaterial));
  }
  return std::optional<MasterKey>(
      MasterKey(std::span<const std::uint8_t, kVaultKeySize>(plain->data(), kVaultKeySize)));
}

}  // namespace tavrel::core::vault
