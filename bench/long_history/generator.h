// Generating a history: the seeded plan executed through the core's own
// operations in a child process, into a data folder kept under the cache
// folder and named by (seed, size, saves per draft), so that later runs
// reuse it. The long history and the compact one (the same content saved
// once) are generated at the same time, each in a process of its own.
#pragma once

#include <string>
#include <utility>

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: writes the history into `folder`/data, the recovery code into
// `folder`/recovery-code.txt and, last, `folder`/digest.txt: the operation
// digest, the operation count, the text bytes per procedure and the
// generation's milliseconds.
int generate(const Options& o, const fs::path& folder, bool compact);

// The cached folders of the long and the compact history (first and second),
// the missing ones generated side by side.
std::pair<fs::path, fs::path> history_folders(const Options& o);

}  // namespace tavrel::core::long_history
