// The measures on a copy of a generated folder, in a child process of their
// own: the unlock beyond the key derivation, the first journal page with
// its facets, a filtered listing, the year's analytics and accounting,
// one-field saves in process and through the C entry points, and the
// resident memory after those saves.
#pragma once

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: prints "name value" lines.
int measure(const Options& o, const fs::path& folder);

}  // namespace tavrel::core::long_history
