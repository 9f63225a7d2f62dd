#pragma once

#include "client/modules/procedure_log/presentation/payments/payment_ledger.h"

// The payments card's view of the procedure open in the editor: its
// payments, settled flag and quoted payment state, changed through the
// editor controller's payment operations.
//
// Thread rules: the application's thread only; the controller is borrowed
// and outlives the ledger (it owns it).
namespace tavrel::client::procedure_editor {

class ProcedureEditorController;

class EditorPaymentLedger : public payments::PaymentLedger {
 public:
  explicit EditorPaymentLedger(ProcedureEditorController& controller) : controller_(controller) {}

  std::vector<bridge::PaymentInput> paymentsByDate() const override;
  bool canAddPayment() const override;
  QString newPaymentId() override;
  void addPayment(const bridge::PaymentInput& payment) override;
  void updatePayment(const bridge::PaymentInput& payment) override;
  void removePayment(const QString& id) override;
  void restorePayment(const bridge::PaymentInput& payment) override;
  bool settled() const override;
  void setSettled(bool settled) override;
  std::optional<bridge::PaymentSummary> paymentSummary() const override;

 private:
  ProcedureEditorController& controller_;
};

}  // namespace tavrel::client::procedure_editor
