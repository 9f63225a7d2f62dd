#pragma once

#include <QString>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// The priced view of one billed act, copied field by field from the core's
// quote or simulation line (the interface computes no price), and the
// modifier-letter toggle the act tiles report.
//
// Thread rules: plain values and pure functions; any thread.
namespace tavrel::client::billing {

struct ActPricing {
  bool inReference = false;
  std::optional<quint8> activity;
  std::optional<quint8> phase;
  std::optional<bridge::AssociationCode> association;
  std::optional<bridge::LimbSide> side;
  std::optional<qint64> baseTariff;
  // Per mille: 1000 is 100 %.
  quint32 rate = 1000;
  qint64 amount = 0;
  bool priced = false;
  bridge::List<bridge::NumberedChoice> activities;
  bridge::List<bridge::NumberedChoice> phases;
  bridge::List<bridge::ModifierChoice> modifiers;
  bridge::List<bridge::BillingIssue> issues;

  static ActPricing ofQuote(const bridge::QuoteLine& line);
  static ActPricing ofSimulation(const bridge::SimulationLine& line);
};

// `modifiers` with `letter` removed when present, else added; each letter
// once, in ascending code-unit order: A into "FU" gives "AFU", F in "AFU"
// gives "AU".
QString toggledModifiers(const QString& modifiers, const QString& letter);

}  // namespace tavrel::client::billing
