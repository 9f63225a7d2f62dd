#include "modules/procedure_log/domain/attention_listing.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "modules/procedure_log/domain/money.h"

namespace tavrel::core::procedure_log {
namespace {

using Kind = AttentionKey::Kind;

bool is_dismissed(const EntryContent& content, const AttentionKey& key) {
  return std::find(content.dismissed_attention.begin(), content.dismissed_attention.end(), key) !=
         content.dismissed_attention.end();
}

bool fees_to_collect(const PricingSummary& summary) {
  if (summary.settled) return false;
  if (!summary.priced) return true;
  return add_cents(summary.ccam_cents, summary.over_fee_cents) > summary.received_cents;
}

bool in_group(const AttentionItem& item, AttentionFilter group) {
  switch (item.key.kind()) {
    case Kind::actsMissing:
    case Kind::overFeeMissing:
    case Kind::coding:
      return group == AttentionFilter::billing;
    case Kind::rule:
      return group == AttentionFilter::rules;
    case Kind::payment:
      return group == AttentionFilter::payment;
    case Kind::followUp:
      return group == AttentionFilter::followUp;
  }
  return false;
}

bool has_active_of(const AttentionRow& row, AttentionFilter group) {
  return std::any_of(row.active.begin(), row.active.end(),
                     [group](const AttentionItem& item) { return in_group(item, group); });
}

bool listed(const AttentionRow& row, AttentionFilter filter) {
  switch (filter) {
    case AttentionFilter::all:
      return !row.active.empty();
    case AttentionFilter::ignored:
      return !row.ignored.empty();
    default:
      return has_active_of(row, filter);
  }
}

std::uint32_t plus_one(std::uint32_t count) { return count == UINT32_MAX ? count : count + 1; }

void count_row(AttentionCounts& counts, const AttentionRow& row) {
  if (!row.active.empty()) {
    counts.all = plus_one(counts.all);
    const ComplianceSeverity worst = row.active.front().severity;
    if (!counts.worst || *counts.worst < worst) counts.worst = worst;
  }
  if (has_active_of(row, AttentionFilter::billing)) counts.billing = plus_one(counts.billing);
  if (has_active_of(row, AttentionFilter::rules)) counts.rules = plus_one(counts.rules);
  if (has_active_of(row, AttentionFilter::payment)) counts.payment = plus_one(counts.payment);
  if (has_active_of(row, AttentionFilter::followUp)) counts.follow_up = plus_one(counts.follow_up);
  if (!row.ignored.empty()) counts.ignored = plus_one(counts.ignored);
}

}  // namespace

std::vector<AttentionItem> attention_items(const EntryContent& content,
                                           const ProcedurePricing& pricing,
                                           std::uint16_t payment_delay_days,
                                           const CalendarDate& today) {
  std::vector<AttentionItem> items;
  const auto elapsed =
      (std::chrono::sys_days(today) - std::chrono::sys_days(content.surgery_date)).count();
  if (elapsed < 0) return items;
  if (pricing.coding_problem) {
    items.push_back({AttentionKey::coding(), ComplianceSeverity::danger, std::nullopt});
  }
  for (const ComplianceFinding& finding : pricing.findings) {
    if (finding.severity == ComplianceSeverity::info) continue;
    items.push_back({AttentionKey::for_rule(finding.rule), finding.severity, finding});
  }
  if (content.acts.empty()) {
    items.push_back({AttentionKey::acts_missing(), ComplianceSeverity::warning, std::nullopt});
  } else if (!content.over_fee) {
    items.push_back({AttentionKey::over_fee_missing(), ComplianceSeverity::warning, std::nullopt});
  }
  if (elapsed >= payment_delay_days && fees_to_collect(pricing.summary)) {
    items.push_back({AttentionKey::payment(), ComplianceSeverity::warning, std::nullopt});
  }
  if (follow_up_status(content, today) == FollowUpStatus::overdue) {
    items.push_back({AttentionKey::follow_up(), ComplianceSeverity::info, std::nullopt});
  }
  std::stable_sort(items.begin(), items.end(), [](const AttentionItem& a, const AttentionItem& b) {
    return a.severity > b.severity;
  });
  return items;
}

namespace {

AttentionRow attention_row(ProcedureEntry entry, ProcedurePricing pricing,
                           std::vector<AttentionItem> items, const CalendarDate& today) {
  AttentionRow out;
  for (AttentionItem& item : items) {
    (is_dismissed(entry.content, item.key) ? out.ignored : out.active).push_back(std::move(item));
  }
  out.row =
      journal_row(std::move(entry), std::move(pricing.summary), std::move(pricing.findings), today);
  return out;
}

}  // namespace

AttentionRow entry_attention(ProcedureEntry entry, const EntryPricer& pricer,
                             std::uint16_t payment_delay_days, const CalendarDate& today) {
  ProcedurePricing pricing = pricer(entry);
  std::vector<AttentionItem> items =
      attention_items(entry.content, pricing, payment_delay_days, today);
  return attention_row(std::move(entry), std::move(pricing), std::move(items), today);
}

AttentionListing attention_listing(std::span<const ProcedureEntry> entries,
                                   const EntryPricer& pricer, AttentionFilter filter,
                                   std::uint16_t payment_delay_days, const CalendarDate& today,
                                   bool keep_rows) {
  AttentionListing out;
  for (const ProcedureEntry& entry : entries) {
    if (entry.deleted_at) continue;
    // Only a procedure with an item is copied into a row.
    ProcedurePricing pricing = pricer(entry);
    std::vector<AttentionItem> items =
        attention_items(entry.content, pricing, payment_delay_days, today);
    if (items.empty()) continue;
    AttentionRow row = attention_row(entry, std::move(pricing), std::move(items), today);
    count_row(out.counts, row);
    if (keep_rows && listed(row, filter)) out.rows.push_back(std::move(row));
  }
  const bool by_severity = filter != AttentionFilter::ignored;
  std::stable_sort(out.rows.begin(), out.rows.end(),
                   [by_severity](const AttentionRow& a, const AttentionRow& b) {
                     if (by_severity) {
                       const ComplianceSeverity sa = a.active.front().severity;
                       const ComplianceSeverity sb = b.active.front().severity;
                       if (sa != sb) return sa > sb;
                     }
                     const EntryContent& ca = a.row.entry.content;
                     const EntryContent& cb = b.row.entry.content;
                     if (ca.surgery_date != cb.surgery_date) {
                       return ca.surgery_date < cb.surgery_date;
                     }
                     return a.row.entry.created_at < b.row.entry.created_at;
                   });
  return out;
}

}  // namespace tavrel::core::procedure_log
