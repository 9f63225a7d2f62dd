/*
 * Forwards the payments card's reads and edits to the editor controller and keeps no copy, so each
 * call sees the controller's current input and quote.
 */
#include "client/modules/procedure_log/presentation/editor/editor_payment_ledger.h"

#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

namespace tavrel::client::procedure_editor {

std::vector<bridge::PaymentInput> EditorPaymentLedger::paymentsByDate() const {
  return controller_.paymentsByDate();
}

bool EditorPaymentLedger::canAddPayment() const { return controller_.canAddPayment(); }

// A failed request becomes an empty string, so a caller must check for empty before using the id.
QString EditorPaymentLedger::newPaymentId() {
  auto id = controller_.newPaymentId();
  return id ? *id : QString();
}

void EditorPaymentLedger::addPayment(const bridge::PaymentInput& payment) {
  controller_.addPayment(payment);
}

void EditorPaymentLedger::updatePayment(const bridge::PaymentInput& payment) {
  controller_.updatePayment(payment);
}

void EditorPaymentLedger::removePayment(const QString& id) { controller_.removePayment(id); }

void EditorPaymentLedger::restorePayment(const bridge::PaymentInput& payment) {
  controller_.restorePayment(payment);
}

bool EditorPaymentLedger::settled() const { return controller_.input().settled(); }

void EditorPaymentLedger::setSettled(bool settled) { controller_.setSettled(settled); }

// The summary comes from the last quote applied, so after an edit it stays as it was until the
// next quote's answer; before a first quote there is none.
std::optional<bridge::PaymentSummary> EditorPaymentLedger::paymentSummary() const {
  const auto& quote = controller_.quote();
  if (!quote) return std::nullopt;
  return quote->payments();
}

}  // namespace tavrel::client::procedure_editor
