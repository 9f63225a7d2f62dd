// The device-sync operations of the interface that this build runs: the
// remote-change stream.
#pragma once

#include "bridge/event_sink.h"
#include "expected/expected.h"
#include "foundation/errors/core_error.h"

namespace tavrel::core::sync {

// Starts following the changes that sync merges into the session's
// documents: from now on `sink` receives each such document's name, and
// "*" when names were lost. The stream ends when the vault locks. Errors
// (the sink is released at once, which ends the stream): notInitialized
// before app::init_core, locked when no session is installed.
// Thread rules: any thread; returns once the task is started.
Expected<void, CoreError> watch_remote_changes(bridge::EventSink sink);

}  // namespace tavrel::core::sync
