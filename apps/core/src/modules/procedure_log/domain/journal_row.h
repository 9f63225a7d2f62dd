#pragma once

#include <vector>

#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/procedure_entry.h"

// One stored procedure prepared for the journal and the to-do list: the
// procedure, its pricing, its findings and its two statuses. Rows live for
// one call; the listing sorts them and turns the kept ones into records.
namespace tavrel::core::procedure_log {

// Days after the surgery from which a follow-up not yet recorded is overdue.
inline constexpr int kFollowUpDays = 60;

// Plain value type; owns its copy of the procedure.
struct JournalRow {
  ProcedureEntry entry;
  PricingSummary pricing;
  std::vector<ComplianceFinding> findings;
  bool billing_pending = true;
  FollowUpStatus follow_up = FollowUpStatus::upcoming;
};

// completed when a post-operative outcome or a satisfaction is recorded or
// the follow-up notes hold anything but white space; otherwise upcoming
// while fewer than 60 whole days have passed from the surgery date to
// `today` (a surgery in the future included), overdue from the 60th day.
FollowUpStatus follow_up_status(const EntryContent& content, const CalendarDate& today);

// Set when the procedure has no billed act or no over-fee amount recorded (an
// over-fee of 0 counts as recorded).
bool billing_pending(const EntryContent& content);

// The row of `entry` priced as `pricing` with `findings`, its two statuses
// computed for `today`.
JournalRow journal_row(ProcedureEntry entry, PricingSummary pricing,
                       std::vector<ComplianceFinding> findings, const CalendarDate& today);

}  // namespace tavrel::core::procedure_log
