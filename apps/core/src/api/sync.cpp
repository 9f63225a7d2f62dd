#include "api/sync.h"

#include <memory>
#include <utility>

#include "foundation/sync/streams/remote_changes_task.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::sync {

Expected<void, CoreError> watch_remote_changes(bridge::EventSink sink) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  ChangeReceiver subscription = (*session)->documents->changes.subscribe();
  // The task must not keep the session alive: the handle goes before it
  // starts.
  session->reset();
  start_remote_changes_task(core_state()->runtime->io_context(), std::move(subscription),
                            std::move(sink));
  return {};
}

}  // namespace tavrel::core::sync
