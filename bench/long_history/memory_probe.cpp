/*
 * Measures the memory and time of two operations, printing the results and then ending the process
 * without running destructors. One probe unlocks a session and lists the journal; the other loads
 * a single save straight into the engine and compares heap and resident memory on either side of
 * the load.
 */
#include "long_history/memory_probe.h"

#include <malloc.h>

#include <cstdio>
#include <fstream>

#include "crdt/crdt.h"
#include "interop/core_state.h"

namespace tavrel::core::long_history {

namespace {

// Trimming first gives free heap pages back to the system, so an rss_mib() call made right after
// this one counts fewer pages that are merely cached by malloc.
std::size_t heap_in_use() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

}  // namespace

int resident(const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  const auto t = Steady::now();
  open_session_or_fail(k);
  const double unlock = ms_since(t);
  const double after_unlock = rss_mib();
  // The listing is still alive at the next reading, so rss_list includes the returned rows.
  auto listing = must(procedure_log_api::list_procedures({}), "listing");
  const double after_list = rss_mib();
  std::printf("unlock_fresh %.1f\nrss_unlock %.1f\nrss_list %.1f\n", unlock, after_unlock,
              after_list);
  std::fflush(stdout);
  std::_Exit(0);
}

int engine_load(const fs::path& file) {
  // Read before the first measurement and kept until the last, so the file's bytes are in both
  // readings and cancel out.
  const Bytes save = read_bytes(file);
  const std::size_t heap_before = heap_in_use();
  const double rss_before = rss_mib();
  const auto t = Steady::now();
  auto loaded = crdt::Document::load(save, crdt::ActorId(16, 0xaa));
  const double ms = ms_since(t);
  if (!loaded) fail("loading the save");
  // The loaded document must still be alive here, or its memory would be missing from the
  // difference.
  const std::size_t heap_after = heap_in_use();
  const double rss_after = rss_mib();
  std::printf("ours_load_ms %.1f\nours_heap_bytes %zu\nours_rss_bytes %.0f\n", ms,
              heap_after - heap_before, (rss_after - rss_before) * 1048576.0);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace tavrel::core::long_history
