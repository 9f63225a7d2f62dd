// The to-do list: the attention items of one procedure (what still needs
// work on it: acts or over-fee to enter, coding to correct, fee-control
// findings, fees to collect, a follow-up to record), set apart into active
// and ignored by the procedure's dismissed keys, and the listing of every
// procedure with the counters of the filter chips. Everything is derived
// from the stored procedure, its pricing, the payment delay and today; only
// the dismissed keys are stored. Pure functions over what the caller
// loaded; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/procedure_pricing.h"

namespace tavrel::core::procedure_log {

// Which rows a listing keeps; values frozen by the bridge.
enum class AttentionFilter : std::uint8_t {
  all = 0,
  billing = 1,
  rules = 2,
  payment = 3,
  followUp = 4,
  ignored = 5,
};

// Plain value type.
struct AttentionItem {
  AttentionKey key = AttentionKey::acts_missing();
  ComplianceSeverity severity = ComplianceSeverity::warning;
  // The finding of a rule item; absent for the others.
  std::optional<ComplianceFinding> finding;

  friend bool operator==(const AttentionItem&, const AttentionItem&) = default;
};

// The items of a procedure priced as `pricing`, worst first (equal
// severities in the order coding, rules in finding order, acts or over-fee
// missing, payment, follow-up). None when the surgery is after `today`. A
// payment item once `payment_delay_days` whole days have passed since the
// surgery (0: from its day), unless settled, when the CCAM total is unknown
// or the amount due exceeds what was received.
std::vector<AttentionItem> attention_items(const EntryContent& content,
                                           const ProcedurePricing& pricing,
                                           std::uint16_t payment_delay_days,
                                           const CalendarDate& today);

// A procedure's journal row with its items: those whose key the procedure
// dismissed are ignored, whatever their kind; both lists worst first.
struct AttentionRow {
  JournalRow row;
  std::vector<AttentionItem> active;
  std::vector<AttentionItem> ignored;
};

// Prices `entry` once with `pricer`.
AttentionRow entry_attention(ProcedureEntry entry, const EntryPricer& pricer,
                             std::uint16_t payment_delay_days, const CalendarDate& today);

// Counts of procedures, not of items, fields in their frozen bridge order.
// Plain value type.
struct AttentionCounts {
  std::uint32_t all = 0;
  std::uint32_t billing = 0;
  std::uint32_t rules = 0;
  std::uint32_t payment = 0;
  std::uint32_t follow_up = 0;
  std::uint32_t ignored = 0;
  // The worst active item of all; absent when none is active.
  std::optional<ComplianceSeverity> worst;

  friend bool operator==(const AttentionCounts&, const AttentionCounts&) = default;
};

struct AttentionListing {
  // The rows of the filter, in display order.
  std::vector<AttentionRow> rows;
  // Over every procedure, whatever the filter.
  AttentionCounts counts;
};

// One pass over the procedures that are not deleted, in stored order,
// keeping those with an item; `filter` all keeps the rows with an active
// item, a group those with an active item of that group, ignored those with
// an ignored item. Rows are sorted, stably, by their worst active item
// (worst first; not in the ignored view), then surgery date, then creation
// time, oldest first. `keep_rows` false counts only.
AttentionListing attention_listing(std::span<const ProcedureEntry> entries,
                                   const EntryPricer& pricer, AttentionFilter filter,
                                   std::uint16_t payment_delay_days, const CalendarDate& today,
                                   bool keep_rows = true);

}  // namespace tavrel::core::procedure_log
