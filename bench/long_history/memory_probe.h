// The resident-memory probe: the core's unlock and listing in a fresh child
// process, as an application start does them.
#pragma once

#include "long_history/support.h"

namespace tavrel::core::long_history {

// Child: unlocks `folder` and lists; prints rss_unlock and rss_list (MiB).
int resident(const fs::path& folder);

}  // namespace tavrel::core::long_history
