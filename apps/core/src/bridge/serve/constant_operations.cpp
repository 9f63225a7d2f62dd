// The operations the bridge answers itself: the numbers the user interface
// shows and enforces in its forms, and new identifiers.
#include <cstdint>

#include "api/vault.h"
#include "bridge/bridge_failure.h"
#include "bridge_serve.h"
#include "crypto/uuid.h"
#include "modules/procedure_log/application/backup/backup_records.h"

namespace tavrel::core::bridge::serve {
namespace {

std::string new_identifier() {
  auto made = ::crypto::uuid_v7();
  if (!made) raise_failure(std::string(kRandomUnavailableText));
  return made->to_string();
}

}  // namespace

std::uint32_t max_backup_bytes() { return procedure_log::kMaxBackupBytes; }
std::uint32_t min_backup_password_chars() { return procedure_log::kMinBackupPasswordChars; }
std::uint32_t pin_length() { return vault::pin_length(); }

std::string new_payment_id() { return new_identifier(); }
std::string new_procedure_id() { return new_identifier(); }

}  // namespace tavrel::core::bridge::serve
