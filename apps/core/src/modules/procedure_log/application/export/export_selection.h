#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modules/procedure_log/application/entry_pricing.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/timeframe_range.h"

// Which procedures a procedures export holds, and their pricing: the live
// procedures of the period (both days included), by surgery date then
// creation time. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// What an export of a period would hold; each count saturates at
// 4,294,967,295.
struct ExportCounts {
  std::uint32_t procedures = 0;
  // Billed acts of those procedures.
  std::uint32_t acts = 0;
};

ExportCounts export_counts(std::span<const ProcedureEntry> entries, const DayRange& range);

// The entries of the period, not deleted, stably sorted by surgery date,
// then by creation time; entries equal in both keep the list's order. The
// pointers borrow `entries`.
std::vector<const ProcedureEntry*> select_export_entries(std::span<const ProcedureEntry> entries,
                                                         const DayRange& range);

// One selected procedure with the pricing of its acts. Borrows the entry.
struct PricedEntry {
  const ProcedureEntry* entry = nullptr;
  EntryPricing pricing;
};

// Each selected entry priced with `context`, in order; consumes the
// selection. Never fails.
std::vector<PricedEntry> price_entries(std::vector<const ProcedureEntry*> selection,
                                       const PricingContext& context);

}  // namespace tavrel::core::procedure_log
