#pragma once

#include <QObject>

#include "client/modules/procedure_log/domain/billed_act_view.h"
#include "client/modules/procedure_log/domain/compliance_flag_state.h"

// The billed acts' views the Quick Tests lay out, made as the card makes
// them: the tests' QML module BillingTesting names the singleton
// BilledActSamples.
//
// Thread rules: the application's thread only.
namespace tavrel::client::billing {

class BilledActSamples : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // An act priced 123,45 € outside the nomenclature, the association shown
  // and chosen, the modifier F chosen.
  Q_INVOKABLE BilledActView pricedOutsideTheNomenclature() const {
    ActSelection selection;
    selection.association = bridge::AssociationCode(1);
    selection.modifiers = QStringLiteral("F");
    ActPricing pricing;
    pricing.inReference = false;
    pricing.priced = true;
    pricing.amount = 12345;
    return BilledActView::of(QStringLiteral("NFFC004"), QStringLiteral("Arthroscopie du genou"),
                             selection, pricing, true, false, std::nullopt, {});
  }

  // The danger flag of a fee the rules forbid, with one line.
  Q_INVOKABLE compliance::ComplianceFlagState forbiddenFeeFlag() const {
    return compliance::ComplianceFlagState(true, QStringLiteral("Non autorisé"));
  }
};

}  // namespace tavrel::client::billing
