// The device-sync streams of the interface: the remote changes, the engine's
// status and the LAN advertisement to publish.
#pragma once

#include <optional>
#include <string>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "foundation/sync/beacon.h"
#include "foundation/sync/engine_status.h"
#include "foundation/sync/streams/stream_sink.h"

namespace tavrel::core::sync {

// Starts following the changes that sync merges into the session's
// documents: from now on `sink` receives each such document's name, and
// "*" when names were lost. The stream ends when the vault locks. Errors
// (the sink is released at once, which ends the stream): notInitialized
// before app::init_core, locked when no session is installed.
// Thread rules: any thread; returns once the task is started.
Expected<void, CoreError> watch_remote_changes(StreamSinkPtr<std::string> sink);

// The same opening and errors; `sink` receives the engine's current status
// (or the advertisement to publish, none meaning nothing) at once, then each
// new one, until the vault locks.
Expected<void, CoreError> watch_sync_status(StreamSinkPtr<EngineStatus> sink);
Expected<void, CoreError> watch_sync_beacon(StreamSinkPtr<std::optional<PeerBeacon>> sink);

}  // namespace tavrel::core::sync
