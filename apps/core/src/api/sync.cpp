#include "api/sync.h"

#include <memory>
#include <utility>

#include "foundation/sync/streams/engine_stream_tasks.h"
#include "foundation/sync/streams/remote_changes_task.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::sync {

namespace {

// Takes the subscription while holding the session, drops the session, then
// starts the stream's task with it: the task must not keep the session alive.
template <class Sink, class Subscribe, class Start>
Expected<void, CoreError> open_stream(Sink sink, Subscribe subscribe, Start start) {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  auto subscription = subscribe(**session);
  session->reset();
  const std::shared_ptr<SharedRuntime>& runtime = core_state()->runtime;
  if (!runtime) return make_unexpected(not_initialized_error());
  start(runtime->io_context(), std::move(subscription), std::move(sink));
  return {};
}

}  // namespace

Expected<void, CoreError> watch_remote_changes(StreamSinkPtr<std::string> sink) {
  return open_stream(
      std::move(sink),
      [](const Session& session) { return session.documents->changes.subscribe(); },
      start_remote_changes_task);
}

Expected<void, CoreError> watch_sync_status(StreamSinkPtr<EngineStatus> sink) {
  return open_stream(
      std::move(sink), [](const Session& session) { return session.sync->watch_status(); },
      start_status_stream_task);
}

Expected<void, CoreError> watch_sync_beacon(StreamSinkPtr<std::optional<PeerBeacon>> sink) {
  return open_stream(
      std::move(sink), [](const Session& session) { return session.sync->watch_beacon(); },
      start_beacon_stream_task);
}

}  // namespace tavrel::core::sync
