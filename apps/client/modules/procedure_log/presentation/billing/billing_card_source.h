#pragma once

#include <QFuture>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"

// What the billing card asks of the procedure being edited: its input,
// its latest quote and the acts the picker offers first, and the
// operations that change its coding and fee circumstances. The editor
// controller provides it; the card computes no price.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class BillingCardSource {
 public:
  virtual ~BillingCardSource() = default;
  virtual bridge::ProcedureInput input() const = 0;
  // None before the first quote answer.
  virtual std::optional<bridge::ProcedureQuote> quote() const = 0;
  virtual std::vector<bridge::CatalogItem> rankedActs() const = 0;
  // (stored position, act) in billing order.
  virtual std::vector<std::pair<qsizetype, bridge::BilledActInput>> actsInBillingOrder() const = 0;
  virtual std::optional<bridge::QuoteLine> lineAt(int position) const = 0;
  virtual std::vector<bridge::ActSuggestion> suggestionsAt(int position) const = 0;
  // The quote's total plus the over-fee.
  virtual qint64 totalCents() const = 0;

  virtual void addAct(const QString& actId) = 0;
  virtual void removeActAt(int position) = 0;
  virtual void toggleModifier(int position, const QString& letter) = 0;
  virtual void setActivity(int position, std::optional<quint8> activity) = 0;
  virtual void setPhase(int position, std::optional<quint8> phase) = 0;
  virtual void setAssociation(int position, std::optional<bridge::AssociationCode> code) = 0;
  virtual void setSide(int position, std::optional<bridge::LimbSide> side) = 0;
  // Adds the suggested act to the user's acts, then to the procedure.
  virtual QFuture<bridge::Result<void>> addSuggestion(const bridge::ActSuggestion& suggestion) = 0;
  virtual void dismissSuggestion(const QString& code) = 0;
  virtual void restoreSuggestion(const QString& code) = 0;

  virtual void setOverFee(std::optional<qint64> cents) = 0;
  virtual void setBeneficiary(bridge::Beneficiary beneficiary) = 0;
  virtual void setEmergency(bool emergency) = 0;
  virtual void setOverFeeReason(std::optional<bridge::OverFeeReason> reason) = 0;
  virtual void setEstimateGiven(bool given) = 0;
};

}  // namespace tavrel::client::billing
