/*
 * Converts quote and simulation lines into one common pricing value through a shared template, and
 * computes the modifier string that results from toggling letters. Neither part keeps any state.
 */
#include "client/modules/procedure_log/domain/act_pricing.h"

#include <algorithm>

namespace tavrel::client::billing {
namespace {

template <class Line>
ActPricing copied(const Line& line) {
  // The two line types are matched by accessor names alone. A field added to `ActPricing` keeps
  // its default until it is copied here.
  ActPricing out;
  out.inReference = line.inReference();
  out.activity = line.activity();
  out.phase = line.phase();
  out.association = line.association();
  out.side = line.side();
  out.baseTariff = line.baseTariff();
  out.rate = line.rate();
  out.amount = line.amount();
  out.priced = line.priced();
  out.activities = line.activityChoices();
  out.phases = line.phaseChoices();
  out.modifiers = line.modifierChoices();
  out.issues = line.issues();
  return out;
}

}  // namespace

ActPricing ActPricing::ofQuote(const bridge::QuoteLine& line) { return copied(line); }

ActPricing ActPricing::ofSimulation(const bridge::SimulationLine& line) { return copied(line); }

QString toggledModifiers(const QString& modifiers, const QString& letter) {
  std::vector<QChar> letters;
  for (QChar c : modifiers) {
    // Repeated letters are dropped first, so a single erase below removes a letter entirely.
    if (std::find(letters.begin(), letters.end(), c) == letters.end()) letters.push_back(c);
  }
  // Each character toggles by itself: "AAF" with "FU" becomes "AF", loses F, gains U and gives
  // "AU".
  for (QChar c : letter) {
    const auto at = std::find(letters.begin(), letters.end(), c);
    if (at != letters.end()) {
      letters.erase(at);
    } else {
      letters.push_back(c);
    }
  }
  std::sort(letters.begin(), letters.end(),
            [](QChar a, QChar b) { return a.unicode() < b.unicode(); });
  return QString(letters.data(), static_cast<qsizetype>(letters.size()));
}

}  // namespace tavrel::client::billing
