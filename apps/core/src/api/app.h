#pragma once

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "interop/core_state.h"

namespace tavrel::core::app {

// The first call after the library is loaded: installs the fatal-error
// hook, which captures backtraces of fatal errors unless the backtrace
// setting (ORVANE_BACKTRACE) is "0"; no value captures them, as if it had
// been set. The environment is read, never written: the interface's threads
// are already reading it. No result; any thread.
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
