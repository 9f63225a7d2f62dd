#include "interop/session.h"

#include "interop/core_state.h"

namespace tavrel::core {

Expected<void, ServiceError> open_session(CoreState& state, vault::MasterKey master_key,
                                          const vault::VaultId& vault_id) {
  (void)state;
  (void)vault_id;
  vault::MasterKey wiped = std::move(master_key);
  return make_unexpected(ServiceError(ServiceError::Kind::kNoUnlockedSession));
}

}  // namespace tavrel::core
