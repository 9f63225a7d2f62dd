#include "long_history/memory_probe.h"

#include <cstdio>

#include "interop/core_state.h"

namespace tavrel::core::long_history {

int resident(const fs::path& folder) {
  open_state(folder / "data");
  Keys k = keys(folder);
  if (!open_session(*core_state(), k.master.clone(), k.vault_id)) fail("open session");
  const double after_unlock = rss_mib();
  auto listing = must(procedure_log_api::list_procedures({}), "listing");
  const double after_list = rss_mib();
  std::printf("rss_unlock %.1f\nrss_list %.1f\n", after_unlock, after_list);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace tavrel::core::long_history
