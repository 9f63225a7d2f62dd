#pragma once

#include "client/modules/procedure_log/presentation/billing/billing_card_source.h"

// The billing card's view of the procedure open in the editor: its input,
// quote and ranked acts, changed through the editor controller's act and
// fee operations.
//
// Thread rules: the application's thread only; the controller is borrowed
// and outlives the source (it owns it).
namespace tavrel::client::procedure_editor {

class ProcedureEditorController;

class EditorBillingSource : public billing::BillingCardSource {
 public:
  explicit EditorBillingSource(ProcedureEditorController& controller) : controller_(controller) {}

  bridge::ProcedureInput input() const override;
  std::optional<bridge::ProcedureQuote> quote() const override;
  std::vector<bridge::CatalogItem> rankedActs() const override;
  std::vector<std::pair<qsizetype, bridge::BilledActInput>> actsInBillingOrder() const override;
  std::optional<bridge::QuoteLine> lineAt(int position) const override;
  std::vector<bridge::ActSuggestion> suggestionsAt(int position) const override;
  qint64 totalCents() const override;
  void addAct(const QString& actId) override;
  void removeActAt(int position) override;
  void toggleModifier(int position, const QString& letter) override;
  void setActivity(int position, std::optional<quint8> activity) override;
  void setPhase(int position, std::optional<quint8> phase) override;
  void setAssociation(int position, std::optional<bridge::AssociationCode> code) override;
  void setSide(int position, std::optional<bridge::LimbSide> side) override;
  QFuture<bridge::Result<void>> addSuggestion(const bridge::ActSuggestion& suggestion) override;
  void dismissSuggestion(const QString& code) override;
  void restoreSuggestion(const QString& code) override;
  void setOverFee(std::optional<qint64> cents) override;
  void setBeneficiary(bridge::Beneficiary beneficiary) override;
  void setEmergency(bool emergency) override;
  void setOverFeeReason(std::optional<bridge::OverFeeReason> reason) override;
  void setEstimateGiven(bool given) override;

 private:
  ProcedureEditorController& controller_;
};

}  // namespace tavrel::client::procedure_editor
