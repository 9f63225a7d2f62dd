// Feeds arbitrary bytes to the companion-table parser; a table it accepts
// must keep the invariants its readers rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ccam/companions/companion_table.h"

// Feeds the raw input to the parser as text, then walks the accepted keys in order, tracking where
// each key's run of companions begins.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = ccam::parse_companion_table(text);
  if (!table) {
    (void)table.error().diagnostic();
    return 0;
  }
  // Keys hold only the end of their run, so a run begins where the previous key's ended: with ends
  // 3 and 5, the second key must return 2 companions.
  std::uint32_t begin = 0;
  for (std::size_t i = 0; i < table->keys().size(); ++i) {
    const auto& key = table->keys()[i];
    // The order is strict, so a repeated code aborts too.
    if (i > 0 && !(table->keys()[i - 1].code < key.code)) std::abort();
    const auto companions = table->get(key.code);
    if (companions.empty() || companions.size() > ccam::kMaxCompanionsPerKey) std::abort();
    if (companions.size() != key.end - begin) std::abort();
    for (std::size_t j = 1; j < companions.size(); ++j) {
      // Equal frequencies may follow one another; only a rise aborts.
      if (companions[j].frequency > companions[j - 1].frequency) std::abort();
    }
    begin = key.end;
  }
  return 0;
}
