#include "foundation/vault/credential_changes.h"

#include <utility>

#include "foundation/vault/credential_check.h"
#include "foundation/vault/key_slot.h"
#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_record_store.h"

namespace tavrel::core::vault {
Expected<DeviceSecret, VaultError> change_pin_record(const VaultStore& store,
                                                     const PinCredential& current,
                                                     std::string_view new_pin,
                                                     const VaultLock& held) {
  if (!is_valid_pin(new_pin)) {
    return make_unexpected(VaultError(VaultError::Kind::kInvalidPinFormat));
  }
  auto opened = open_vault_slot(store, current, held);
  if (!opened) return make_unexpected(std::move(opened).error());
  auto device_secret = DeviceSecret::random();
  if (!device_secret) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));
  auto record = load_existing_vault_record(*store.database);
  if (!record) return make_unexpected(std::move(record).error());
  auto credential = pin_credential(new_pin, device_secret->span());
  if (!credential) return make_unexpected(std::move(credential).error());
  TAVREL_TRY(seal_key_slot(*record, *credential, opened->master_key, store.slot_costs));
  TAVREL_TRY(store_vault_record(*store.database, *record, held));
  return std::move(*device_secret);
}

Expected<BiometricKey, VaultError> enable_biometric_record(const VaultStore& store,
                                                           const PinCredential& credential,
                                                           const VaultLock& held) {
  auto opened = open_vault_slot(store, credential, held);
  if (!opened) return make_unexpected(std::move(opened).error());
  auto key = BiometricKey::random();
  if (!key) return make_unexpected(VaultError::crypto(CryptoError::kRandomUnavailable));
  auto record = load_existing_vault_record(*store.database);
  if (!record) return make_unexpected(std::move(record).error());
  TAVREL_TRY(seal_key_slot(*record, *key, opened->master_key, store.slot_costs));
  TAVREL_TRY(store_vault_record(*store.database, *record, held));
  return std::move(*key);
}

Expected<std::string, VaultError> recovery_code_with_pin(
    const VaultStore& store, std::string_view pin, std::span<const std::uint8_t> device_secret,
    const VaultLock& held) {
  auto credential = pin_credential(pin, device_secret);
  if (!credential) return make_unexpected(std::move(credential).error());
  auto opened = open_vault_slot(store, *credential, held);
  if (!opened) return make_unexpected(std::move(opened).error());
  return encode_recovery_code(opened->master_key);
}

}  // namespace tavrel::core::vault
