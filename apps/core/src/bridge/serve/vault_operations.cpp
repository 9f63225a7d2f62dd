// The vault operations as the bridge serves them. The vault consumes (and
// zeroes) the PIN, secret and code arguments; the secrets it returns are
// copied into the reply's values, which the bridge zeroes once written.
#include "api/vault.h"
#include "api/vault_arguments.h"
#include "bridge_serve.h"
#include "foundation/vault/pin_credential.h"

namespace tavrel::core::bridge::serve {
namespace {

// Accepts any key type whose span() gives begin and end. The bytes are copied, so the result stays
// valid after the key object is gone, and the key itself is left unchanged.
template <class Key>
Bytes key_bytes(const Key& key) {
  return Bytes(key.span().begin(), key.span().end());
}

// Shared by creation and restoring. The device secret is copied through key_bytes, while the
// recovery code is moved out of the result, which must not be read for it again.
Expected<Enrollment, CoreError> enrollment_reply(Expected<vault::Enrollment, CoreError> made) {
  if (!made) return make_unexpected(std::move(made).error());
  return Enrollment{key_bytes(made->device_secret), std::move(made->recovery_code), made->replaced};
}

}  // namespace

Expected<AccessState, CoreError> access_state() { return vault::access_state(); }
Expected<bool, CoreError> biometric_unlock_enabled() { return vault::biometric_unlock_enabled(); }
// The answer is a plain bool, so there is no way to report an error from here. The PIN is passed
// without a move.
bool is_valid_pin(std::string&& pin) { return vault::is_valid_pin(pin); }
Expected<void, CoreError> lock() { return vault::lock(); }

Expected<Enrollment, CoreError> create_vault(std::string&& pin) {
  return enrollment_reply(vault::create_vault(std::move(pin)));
}

// The recovery code comes before the PIN, and both are strings, so swapping them would still
// compile. replace_existing is handed on undecided; the reply's last field tells what the vault
// reports as replaced.
Expected<Enrollment, CoreError> restore_vault(std::string&& recovery_code, std::string&& pin,
                                              bool replace_existing) {
  return enrollment_reply(
      vault::restore_vault(std::move(recovery_code), std::move(pin), replace_existing));
}

// The parameters are references to the bridge's values. The moves here and in the functions below
// hand over those values themselves; a copy made at this point would be one more instance of the
// secret to zero.
Expected<void, CoreError> unlock(std::string&& pin, Bytes&& device_secret) {
  return vault::unlock(std::move(pin), std::move(device_secret));
}

Expected<void, CoreError> unlock_with_biometrics(Bytes&& biometric_key) {
  return vault::unlock_with_biometrics(std::move(biometric_key));
}

// The current PIN comes first and the new one last. Both have the same type, so the compiler does
// not notice if they change places.
Expected<Bytes, CoreError> change_pin(std::string&& current_pin, Bytes&& device_secret,
                                      std::string&& new_pin) {
  auto changed =
      vault::change_pin(std::move(current_pin), std::move(device_secret), std::move(new_pin));
  // The vault's success value is a key type and not Bytes, so the result is unwrapped by hand. The
  // functions that return a text can pass theirs on whole.
  if (!changed) return make_unexpected(std::move(changed).error());
  return key_bytes(*changed);
}

Expected<Bytes, CoreError> enable_biometric_unlock(std::string&& pin, Bytes&& device_secret) {
  auto enabled = vault::enable_biometric_unlock(std::move(pin), std::move(device_secret));
  if (!enabled) return make_unexpected(std::move(enabled).error());
  return key_bytes(*enabled);
}

Expected<void, CoreError> disable_biometric_unlock() { return vault::disable_biometric_unlock(); }

Expected<std::string, CoreError> reveal_recovery_code(std::string&& pin, Bytes&& device_secret) {
  return vault::reveal_recovery_code(std::move(pin), std::move(device_secret));
}

Expected<std::string, CoreError> renew_recovery_key(std::string&& pin, Bytes&& device_secret) {
  return vault::renew_recovery_key(std::move(pin), std::move(device_secret));
}

// Here the recovery code comes last, unlike in restore_vault, where it comes first.
Expected<void, CoreError> adopt_recovery_key(std::string&& pin, Bytes&& device_secret,
                                             std::string&& recovery_code) {
  return vault::adopt_recovery_key(std::move(pin), std::move(device_secret),
                                   std::move(recovery_code));
}

Expected<void, CoreError> reset_device(std::string&& pin, Bytes&& device_secret) {
  return vault::reset_device(std::move(pin), std::move(device_secret));
}

Expected<void, CoreError> erase_everywhere(std::string&& pin, Bytes&& device_secret) {
  return vault::erase_everywhere(std::move(pin), std::move(device_secret));
}

}  // namespace tavrel::core::bridge::serve

namespace tavrel::core::bridge::serve {

Expected<std::string, CoreError> pairing_payload(std::string&& pin, Bytes&& device_secret) {
  return vault::pairing_payload(std::move(pin), std::move(device_secret));
}

Expected<PairingInfo, CoreError> parse_pairing_payload(std::string&& payload) {
  // The text spells the master key: zeroed once read.
  auto info = vault::parse_pairing_payload(payload);
  // Stands before the error check so that a payload that could not be parsed is zeroed as well. It
  // has to follow the parse, which still needs the text.
  vault::wipe_argument(payload);
  if (!info) return make_unexpected(std::move(info).error());
  // The code and the relay are moved out of the parsed result, which is local and ends with this
  // call.
  return PairingInfo{std::move(info->code), info->sync, std::move(info->relay)};
}

}  // namespace tavrel::core::bridge::serve
