#pragma once

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "interop/core_state.h"

namespace tavrel::core::app {

// The first call after the library is loaded: when the environment has no
// value for the backtrace setting (ORVANE_BACKTRACE) it sets one so that
// backtraces of fatal errors are captured (an existing value is left
// alone), then installs the fatal-error hook. No result; any thread.
void init_app();

// Starts the core: the shared runtime, the data directory and the database
// file, and the global state with an empty session slot. After the first
// success every call succeeds at once and changes nothing, whatever
// `config`. Errors: storage with the system's message when the directory
// cannot be made, storage with "database error: ..." when the file cannot
// be opened; the core then stays uninitialised and a later call tries again.
// Thread rules: any thread; racing calls leave exactly one state.
Expected<void, CoreError> init_core(CoreConfig config);

}  // namespace tavrel::core::app
