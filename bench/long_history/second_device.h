// The second device. The first sync and the second device go through
// files: each device is a process of its own (the core holds one state per
// process), so a device's documents are handed to the other as full saves
// with their generations, and the receiving core syncs with a plain engine
// document loaded from them through its received-changes path, as the sync
// engine would. Also the first sync engine to engine (no core, no storage).
#pragma once

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: unlocks the first device's folder, exports its documents' full
// saves and generations to `out` (<name>.bin, <name>.generation) and times
// the engine-level first sync from them.
int export_first(const Options& o, const fs::path& folder, const fs::path& out);

// Child: a vault restored from the first device's recovery code (in
// `first`) into the empty `folder` (so with a device id of its own), filled
// by the first sync from the first device's saves in `from`; then its own
// edits of the shared tenth, exported to `out`.
int second_device(const Options& o, const fs::path& first, const fs::path& folder,
                  const fs::path& from, const fs::path& out);

// Child: the first device edits the shared tenth too, then merges the
// second device's history from `from`; checks that the shared tenth holds
// both devices' edits.
int merge_second(const Options& o, const fs::path& folder, const fs::path& from);

}  // namespace tavrel::core::long_history
