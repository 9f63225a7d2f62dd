// The resident-memory probes, each in a fresh child process: the core's
// unlock and listing (as an application start does them, the unlock timed
// too), and the engine's load of one document's full save on its own (time,
// heap in use and resident memory before and after).
#pragma once

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: unlocks `folder` and lists; prints unlock_fresh (ms), rss_unlock
// and rss_list (MiB).
int resident(const fs::path& folder);

// Child: loads the full save in `file` into an engine document; prints
// ours_load_ms, ours_heap_bytes (malloc's bytes in use, after less before)
// and ours_rss_bytes (the same of VmRSS).
int engine_load(const fs::path& file);

}  // namespace tavrel::core::long_history
