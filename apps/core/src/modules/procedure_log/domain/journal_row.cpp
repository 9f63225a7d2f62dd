#include "modules/procedure_log/domain/journal_row.h"

#include <chrono>

#include "foundation/text/white_space.h"

namespace tavrel::core::procedure_log {

FollowUpStatus follow_up_status(const EntryContent& content, const CalendarDate& today) {
  const bool recorded = content.post_op_outcome || content.satisfaction ||
                        !trim_white_space(content.follow_up_notes).empty();
  if (recorded) return FollowUpStatus::completed;
  const auto elapsed = std::chrono::sys_days(today) - std::chrono::sys_days(content.surgery_date);
  return elapsed.count() < kFollowUpDays ? FollowUpStatus::upcoming : FollowUpStatus::overdue;
}

bool billing_pending(const EntryContent& content) {
  return content.acts.empty() || !content.over_fee.has_value();
}

JournalRow journal_row(ProcedureEntry entry, PricingSummary pricing,
                       std::vector<ComplianceFinding> findings, const CalendarDate& today) {
  JournalRow row;
  row.follow_up = follow_up_status(entry.content, today);
  row.billing_pending = billing_pending(entry.content);
  row.entry = std::move(entry);
  row.pricing = std::move(pricing);
  row.findings = std::move(findings);
  return row;
}

}  // namespace tavrel::core::procedure_log
