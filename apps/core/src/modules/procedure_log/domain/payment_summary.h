#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_payment.h"

// The payment state of one procedure, computed one way everywhere: what is
// due, what was received, what is left to collect, its status and the
// payments the user may record next. All amounts are euro cents; every sum
// and difference saturates at the 64-bit bounds (money.h). Pure functions;
// any thread.
namespace tavrel::core::procedure_log {

// A payment the editor offers to record in one click. Fields in their frozen
// bridge order. Plain value type.
struct PaymentSuggestion {
  // Absent for the whole-balance suggestion.
  std::optional<PaymentKind> kind;
  std::int64_t amount = 0;

  friend bool operator==(const PaymentSuggestion&, const PaymentSuggestion&) = default;
};

// What the pricing of a procedure knows of its money: the summary that
// summarize_payments makes and that journal rows and priced procedures
// carry. Plain value type.
struct PricingSummary {
  // The CCAM total is known (the procedure was priced with a billing
  // profile).
  bool priced = false;
  // The CCAM total; meaningful only when priced.
  std::int64_t ccam_cents = 0;
  std::vector<PaymentSuggestion> suggestions;
  // The entered over-fee, 0 when none is entered.
  std::int64_t over_fee_cents = 0;
  // The sum of all payment amounts, whatever their dates and kinds.
  std::int64_t received_cents = 0;
  bool settled = false;

  friend bool operator==(const PricingSummary&, const PricingSummary&) = default;
};

// The payment state as the bridge carries it, fields in their frozen order.
// Plain value type.
struct PaymentSummary {
  // The CCAM total; absent when not priced.
  std::optional<std::int64_t> ccam_total;
  // The over-fee, 0 when none.
  std::int64_t over_fee = 0;
  // ccam_total + over_fee; absent when not priced.
  std::optional<std::int64_t> total;
  std::int64_t received = 0;
  // total − received, negative for an excess; absent when not priced.
  std::optional<std::int64_t> balance;
  // The positive part of balance; 0 when not priced or settled.
  std::int64_t outstanding = 0;
  bool settled = false;
  PaymentStatus status = PaymentStatus::unpaid;
  std::vector<PaymentSuggestion> suggestions;

  friend bool operator==(const PaymentSummary&, const PaymentSummary&) = default;
};

// The summary of a procedure whose CCAM total is `ccam_total` (none when it
// could not be priced), with `over_fee` entered (none for no entry), its
// `payments` and its `settled` flag, with the suggestions:
// - none when settled, or when priced and the balance (CCAM + over-fee −
//   received) is below 1;
// - priced: (min(balance, CCAM left), ccam) when that is above 0, then
//   (min(balance, over-fee left), overFee) when that is above 0 (when the
//   first is not above 0, only when it is at least 1), then (balance, no
//   kind) unless a suggestion already has that amount; CCAM left and
//   over-fee left are the amounts less the payments of kind ccam and overFee;
// - not priced: (over-fee left, overFee) when it is at least 1.
PricingSummary summarize_payments(std::optional<std::int64_t> ccam_total,
                                  std::optional<std::int64_t> over_fee,
                                  std::span<const EntryPayment> payments, bool settled);

// The status of `summary`: paid when settled; priced: paid when received is
// above 0 and at least the amount due, partial when above 0 otherwise,
// unpaid; not priced: partial when received is above 0, else unpaid.
PaymentStatus payment_status(const PricingSummary& summary);

// The bridge form of `summary`: due and balance when priced, outstanding
// (the positive part of the balance when priced and not settled, else 0),
// the status, and the suggestions in their order.
PaymentSummary payment_summary(const PricingSummary& summary);

}  // namespace tavrel::core::procedure_log
