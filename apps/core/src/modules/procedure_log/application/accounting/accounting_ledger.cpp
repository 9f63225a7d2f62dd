#include "modules/procedure_log/application/accounting/accounting_ledger.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "modules/procedure_log/application/analytics/period/procedure_scope.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/rate_in_effect.h"

namespace tavrel::core::procedure_log {

namespace {

using std::chrono::sys_days;

AccountingLine ledger_line(const ProcedureEntry& entry, const LedgerPricer& pricing,
                           const RedevanceSchedule& redevance, bool profile_set) {
  const EntryContent& content = entry.content;
  AccountingLine line;
  line.procedure_id = entry.id;
  line.surgery_date = content.surgery_date;
  line.last_name = content.last_name;
  line.first_name = content.first_name;
  line.over_fee = content.over_fee;
  if (!content.acts.empty()) {
    const LedgerPrice price = pricing(entry);
    line.ccam_amount = price.ccam_amount;
    line.tariff_unknown = price.tariff_unknown;
  }
  line.redevance_rate = rate_in_effect(redevance, content.surgery_date);
  line.redevance = redevance_amount(line.ccam_amount, line.redevance_rate);
  for (const EntryPayment& payment : content.payments) {
    line.received = add_cents(line.received, payment.amount_cents);
  }
  const std::int64_t due = add_cents(line.ccam_amount, content.over_fee.value_or(0));
  if (content.settled) {
    line.payment_status = PaymentStatus::paid;
  } else if (profile_set) {
    line.outstanding = std::max<std::int64_t>(subtract_cents(due, line.received), 0);
    line.payment_status = line.received <= 0     ? PaymentStatus::unpaid
                          : line.received >= due ? PaymentStatus::paid
                                                 : PaymentStatus::partial;
  } else {
    line.payment_status = line.received > 0 ? PaymentStatus::partial : PaymentStatus::unpaid;
  }
  line.total = due;
  line.net = subtract_cents(line.total, line.redevance);
  line.billing_pending = content.acts.empty() || !content.over_fee;
  return line;
}

void add_line(AccountingTotals& totals, const AccountingLine& line) {
  ++totals.procedures;
  totals.over_fee = add_cents(totals.over_fee, line.over_fee.value_or(0));
  totals.ccam_amount = add_cents(totals.ccam_amount, line.ccam_amount);
  totals.total = add_cents(totals.total, line.total);
  totals.redevance = add_cents(totals.redevance, line.redevance);
  totals.net = add_cents(totals.net, line.net);
  totals.received = add_cents(totals.received, line.received);
  totals.outstanding = add_cents(totals.outstanding, line.outstanding);
  if (line.outstanding > 0) ++totals.to_collect;
  if (line.billing_pending) ++totals.billing_pending;
  if (line.tariff_unknown) ++totals.unpriced;
}

CalendarDate period_key(const CalendarDate& date, AccountingGrouping grouping) {
  switch (grouping) {
    case AccountingGrouping::week: {
      const std::chrono::weekday weekday{sys_days{date}};
      return CalendarDate{sys_days{date} - (weekday - std::chrono::Monday)};
    }
    case AccountingGrouping::month:
      return CalendarDate{date.year(), date.month(), std::chrono::day{1}};
    case AccountingGrouping::year:
      return CalendarDate{date.year(), std::chrono::January, std::chrono::day{1}};
  }
  return date;
}

CalendarDate period_end(const CalendarDate& key, AccountingGrouping grouping) {
  switch (grouping) {
    case AccountingGrouping::week:
      return CalendarDate{sys_days{key} + std::chrono::days{6}};
    case AccountingGrouping::month:
      return CalendarDate{
          std::chrono::year_month_day_last{key.year(), std::chrono::month_day_last{key.month()}}};
    case AccountingGrouping::year:
      return CalendarDate{key.year(), std::chrono::December, std::chrono::day{31}};
  }
  return key;
}

void add_receipts(AccountingReceipts& receipts, const ProcedureEntry& entry,
                  const DayRange& range) {
  for (const EntryPayment& payment : entry.content.payments) {
    if (payment.date < range.first || range.last < payment.date) continue;
    ++receipts.payments;
    receipts.received = add_cents(receipts.received, payment.amount_cents);
    std::int64_t* part = &receipts.unspecified;
    if (payment.kind) {
      switch (*payment.kind) {
        case PaymentKind::ccam:
          part = &receipts.ccam;
          break;
        case PaymentKind::overFee:
          part = &receipts.over_fee;
          break;
        case PaymentKind::other:
          part = &receipts.other;
          break;
      }
    }
    *part = add_cents(*part, payment.amount_cents);
  }
}

}  // namespace

std::pair<std::uint16_t, std::uint16_t> rate_span(const RedevanceSchedule& schedule,
                                                  const CalendarDate& first,
                                                  const CalendarDate& last) {
  const std::uint16_t start = rate_in_effect(schedule, first);
  std::pair<std::uint16_t, std::uint16_t> span{start, start};
  if (!(first < last)) return span;
  for (auto change = schedule.changes.upper_bound(first);
       change != schedule.changes.end() && !(last < change->first); ++change) {
    span.first = std::min(span.first, change->second);
    span.second = std::max(span.second, change->second);
  }
  return span;
}

AccountingReport build_accounting_ledger(std::span<const ProcedureEntry> entries,
                                         const DayRange& range, AccountingGrouping grouping,
                                         const LedgerPricer& pricing,
                                         const RedevanceSchedule& redevance, bool profile_set) {
  AccountingReport report;
  report.range = range;
  report.grouping = grouping;
  report.profile_set = profile_set;
  std::tie(report.min_redevance_rate, report.max_redevance_rate) =
      rate_span(redevance, range.first, range.last);
  for (const ProcedureEntry& entry : entries) {
    if (!entry.deleted_at) add_receipts(report.receipts, entry, range);
  }
  std::vector<const ProcedureEntry*> selected;
  for (const ProcedureEntry& entry : entries_in_scope(entries, range, {})) {
    selected.push_back(&entry);
  }
  std::sort(selected.begin(), selected.end(), [](const ProcedureEntry* a, const ProcedureEntry* b) {
    return std::tie(a->content.surgery_date, a->created_at, a->id.bytes()) <
           std::tie(b->content.surgery_date, b->created_at, b->id.bytes());
  });
  std::optional<CalendarDate> last_key;
  for (const ProcedureEntry* entry : selected) {
    AccountingLine line = ledger_line(*entry, pricing, redevance, profile_set);
    const CalendarDate key = period_key(line.surgery_date, grouping);
    if (key != last_key) {
      AccountingGroup group;
      group.start = std::max(key, range.first);
      group.end = std::min(period_end(key, grouping), range.last);
      std::tie(group.min_redevance_rate, group.max_redevance_rate) =
          rate_span(redevance, group.start, group.end);
      report.groups.push_back(std::move(group));
      last_key = key;
    }
    add_line(report.groups.back().totals, line);
    add_line(report.totals, line);
    report.groups.back().rows.push_back(std::move(line));
  }
  return report;
}

}  // namespace tavrel::core::procedure_log
