#include "interop/wipe_store.h"

namespace tavrel::core::vault {

Expected<void, StorageError> wipe_store(CoreState& state, const VaultLock& /*held*/) {
  state.session.remove();
  TAVREL_TRY(wipe_database(*state.database));
  compact_database(*state.database);
  return {};
}

}  // namespace tavrel::core::vault
