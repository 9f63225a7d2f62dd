#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// What the payments card asks of the procedure being edited: its payments
// and settled flag, the quote's payment state, and the operations that
// change them. The editor controller provides it; the card changes
// nothing else.
//
// Thread rules: the application's thread only.
namespace tavrel::client::payments {

class PaymentLedger {
 public:
  virtual ~PaymentLedger() = default;
  // By date, earliest first, then by id.
  virtual std::vector<bridge::PaymentInput> paymentsByDate() const = 0;
  // Fewer than the most payments a procedure may hold.
  virtual bool canAddPayment() const = 0;
  // The core's fresh payment id.
  virtual QString newPaymentId() = 0;
  virtual void addPayment(const bridge::PaymentInput& payment) = 0;
  virtual void updatePayment(const bridge::PaymentInput& payment) = 0;
  virtual void removePayment(const QString& id) = 0;
  // Puts a removed payment back, unless one with its id is there or the
  // list is full.
  virtual void restorePayment(const bridge::PaymentInput& payment) = 0;
  virtual bool settled() const = 0;
  virtual void setSettled(bool settled) = 0;
  // None before the first quote.
  virtual std::optional<bridge::PaymentSummary> paymentSummary() const = 0;
};

}  // namespace tavrel::client::payments
