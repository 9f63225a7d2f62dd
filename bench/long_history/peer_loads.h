// One document's full save loaded three ways, each in a fresh process: by
// our engine (a child of this executable), by the reference engine and by
// Yjs (node scripts beside this file, with the test oracles' npm packages).
// Yjs loads the same content from its own encoded update, built as
// yjs_load.mjs describes.
#pragma once

#include <map>
#include <string>

#include "long_history/support.h"

namespace tavrel::core::long_history {

// ours_load_ms, ours_heap_bytes, ours_rss_bytes, am_load_ms, am_heap_bytes,
// am_rss_bytes, yjs_load_ms, yjs_heap_bytes, yjs_rss_bytes,
// yjs_update_bytes, yjs_transactions, text_chars and the save's bytes
// (save_bytes). A node script that does not run leaves its names out (and
// says so on stderr).
std::map<std::string, std::string> peer_loads(const fs::path& save, const fs::path& scratch);

}  // namespace tavrel::core::long_history
