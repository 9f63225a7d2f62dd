/*
 * Filters the stored entries to a period, then either counts them for the preview or sorts and
 * prices them for the tables. Both paths call entries_in_scope in the same way, so preview and
 * export agree on which procedures belong. The selection holds pointers, which price_entries
 * carries on into its results.
 */
#include "modules/procedure_log/application/export/export_selection.h"

#include <algorithm>
#include <limits>

#include "modules/procedure_log/application/analytics/period/procedure_scope.h"

namespace tavrel::core::procedure_log {
namespace {

// Clamps before the cast, since plain narrowing would wrap: 4,294,967,296 becomes 4,294,967,295
// rather than 0.
std::uint32_t saturated(std::uint64_t count) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

ExportCounts export_counts(std::span<const ProcedureEntry> entries, const DayRange& range) {
  std::uint64_t procedures = 0;
  std::uint64_t acts = 0;
  for (const ProcedureEntry& entry : entries_in_scope(entries, range, {})) {
    ++procedures;
    acts += entry.content.acts.size();
  }
  return {saturated(procedures), saturated(acts)};
}

std::vector<const ProcedureEntry*> select_export_entries(std::span<const ProcedureEntry> entries,
                                                         const DayRange& range) {
  std::vector<const ProcedureEntry*> selection;
  for (const ProcedureEntry& entry : entries_in_scope(entries, range, {})) {
    // Taking the address needs the scope to yield references to the caller's entries; a temporary
    // copy would leave the pointer dangling.
    selection.push_back(&entry);
  }
  std::stable_sort(selection.begin(), selection.end(),
                   [](const ProcedureEntry* a, const ProcedureEntry* b) {
                     if (a->content.surgery_date != b->content.surgery_date) {
                       return a->content.surgery_date < b->content.surgery_date;
                     }
                     return a->created_at < b->created_at;
                   });
  return selection;
}

std::vector<PricedEntry> price_entries(std::vector<const ProcedureEntry*> selection,
                                       const PricingContext& context) {
  std::vector<PricedEntry> priced;
  priced.reserve(selection.size());
  for (const ProcedureEntry* entry : selection) {
    priced.push_back({entry, price_entry_acts(context, entry->content)});
  }
  return priced;
}

}  // namespace tavrel::core::procedure_log
