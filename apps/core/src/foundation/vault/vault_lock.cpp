#include "foundation/vault/vault_lock.h"

namespace tavrel::core::vault {
namespace {

std::mutex& vault_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

VaultLock VaultLock::acquire() { return VaultLock(std::unique_lock<std::mutex>(vault_mutex())); }

}  // namespace tavrel::core::vault
