#include "modules/procedure_log/domain/payment_summary.h"

#include <algorithm>

#include "modules/procedure_log/domain/money.h"

namespace tavrel::core::procedure_log {
namespace {

std::int64_t amount_due(const PricingSummary& summary) {
  return add_cents(summary.ccam_cents, summary.over_fee_cents);
}

}  // namespace

PricingSummary summarize_payments(std::optional<std::int64_t> ccam_total,
                                  std::optional<std::int64_t> over_fee,
                                  std::span<const EntryPayment> payments, bool settled) {
  PricingSummary summary;
  summary.priced = ccam_total.has_value();
  summary.ccam_cents = ccam_total.value_or(0);
  summary.over_fee_cents = over_fee.value_or(0);
  summary.settled = settled;
  std::int64_t paid_ccam = 0;
  std::int64_t paid_over_fee = 0;
  for (const EntryPayment& payment : payments) {
    summary.received_cents = add_cents(summary.received_cents, payment.amount_cents);
    if (payment.kind == PaymentKind::ccam) paid_ccam = add_cents(paid_ccam, payment.amount_cents);
    if (payment.kind == PaymentKind::overFee) {
      paid_over_fee = add_cents(paid_over_fee, payment.amount_cents);
    }
  }
  if (settled) return summary;

  const std::int64_t over_fee_left = subtract_cents(summary.over_fee_cents, paid_over_fee);
  std::vector<PaymentSuggestion>& suggestions = summary.suggestions;
  if (!summary.priced) {
    if (over_fee_left >= 1) suggestions.push_back({PaymentKind::overFee, over_fee_left});
    return summary;
  }
  const std::int64_t balance = subtract_cents(amount_due(summary), summary.received_cents);
  if (balance < 1) return summary;
  const std::int64_t ccam_left = subtract_cents(summary.ccam_cents, paid_ccam);
  const std::int64_t first = std::min(balance, ccam_left);
  const std::int64_t over_fee_part = std::min(balance, over_fee_left);
  if (first > 0) {
    suggestions.push_back({PaymentKind::ccam, first});
    if (over_fee_part > 0) suggestions.push_back({PaymentKind::overFee, over_fee_part});
  } else if (over_fee_part >= 1) {
    suggestions.push_back({PaymentKind::overFee, over_fee_part});
  }
  const bool balance_offered = std::any_of(
      suggestions.begin(), suggestions.end(),
      [balance](const PaymentSuggestion& suggestion) { return suggestion.amount == balance; });
  if (!balance_offered) suggestions.push_back({std::nullopt, balance});
  return summary;
}

PaymentStatus payment_status(const PricingSummary& summary) {
  if (summary.settled) return PaymentStatus::paid;
  if (summary.received_cents <= 0) return PaymentStatus::unpaid;
  if (summary.priced && summary.received_cents >= amount_due(summary)) return PaymentStatus::paid;
  return PaymentStatus::partial;
}

PaymentSummary payment_summary(const PricingSummary& summary) {
  PaymentSummary record;
  record.over_fee = summary.over_fee_cents;
  record.received = summary.received_cents;
  record.settled = summary.settled;
  record.status = payment_status(summary);
  record.suggestions = summary.suggestions;
  if (summary.priced) {
    const std::int64_t due = amount_due(summary);
    const std::int64_t balance = subtract_cents(due, summary.received_cents);
    record.ccam_total = summary.ccam_cents;
    record.total = due;
    record.balance = balance;
    if (!summary.settled && balance > 0) record.outstanding = balance;
  }
  return record;
}

}  // namespace tavrel::core::procedure_log
