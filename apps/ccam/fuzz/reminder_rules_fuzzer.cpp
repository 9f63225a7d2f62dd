// Feeds arbitrary bytes to the reminder-rules reader (toml++ and the schema
// check); accepted rules must have non-empty selectors and distinct ids.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "ccam/reminders/reminder_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rules = ccam::parse_reminder_rules(text);
  if (!rules) {
    (void)rules.error().diagnostic();
    return 0;
  }
  std::set<std::string> ids;
  for (const ccam::ReminderRule& rule : *rules) {
    if (!ids.insert(rule.id).second) std::abort();
    if (rule.suggest.codes.empty() && rule.suggest.chapters.empty()) std::abort();
    if (rule.when && rule.when->codes.empty() && rule.when->chapters.empty()) std::abort();
  }
  return 0;
}
