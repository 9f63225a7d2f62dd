/*
 * Answers questions about acts by walking a version's activities, phases and tariffs, and by
 * looking up dated rules in the nomenclature. allowed_modifiers joins the two: it finds the
 * version in force, then asks modifier_rate_at for the rate of each modifier an activity allows.
 */
#include "ccam/queries/act_queries.h"

namespace ccam {

const Activity* find_activity(const ActVersion& version, const ActivityCode& code) {
  for (const Activity& activity : version.activities) {
    if (activity.code == code) return &activity;
  }
  return nullptr;
}

const ModifierRate* modifier_rate_at(const Nomenclature& nomenclature, const ModifierCode& modifier,
                                     std::uint16_t grid, const Date& date) {
  const auto& rates = nomenclature.rules().modifier_rates;
  const auto it = rates.find(ModifierGridKey{modifier, grid});
  // A modifier without an entry for this grid and one whose rates are not in force on the date
  // both give null.
  if (it == rates.end()) return nullptr;
  return find_in_force(it->second, date);
}

std::optional<std::vector<ActivityModifiers>> allowed_modifiers(const Nomenclature& nomenclature,
                                                                const ActCode& code,
                                                                const Date& date,
                                                                std::uint16_t grid) {
  const ActVersion* version = nomenclature.act_at(code, date);
  // None means no version in force; a version without activities gives an empty vector instead.
  if (version == nullptr) return std::nullopt;
  std::vector<ActivityModifiers> result;
  result.reserve(version->activities.size());
  for (const Activity& activity : version->activities) {
    ActivityModifiers item{activity.code, {}, {}};
    for (const Phase& phase : activity.phases) item.phases.push_back(phase.code);
    // Walking the 36 bits upwards (10 digits, then 26 letters) fixes the order of the result.
    for (unsigned bit = 0; bit < 36; ++bit) {
      const ModifierCode modifier = ModifierCode::from_bit(bit);
      if (!activity.modifiers.contains(modifier)) continue;
      // A modifier without a rate is still listed, with a null rate, so callers must test the
      // pointer.
      item.modifiers.push_back(
          AllowedModifier{modifier, modifier_rate_at(nomenclature, modifier, grid, date)});
    }
    result.push_back(std::move(item));
  }
  return result;
}

std::vector<TariffRow> tariff_rows(const ActVersion& version) {
  std::vector<TariffRow> rows;
  for (const Activity& activity : version.activities) {
    for (const Phase& phase : activity.phases) {
      for (const PhaseTariff& tariff : phase.tariffs) {
        // A phase with three tariffs adds three rows; one without tariffs adds none.
        rows.push_back(TariffRow{tariff.grid, activity.code, phase.code, tariff.amount});
      }
    }
  }
  return rows;
}

std::string grid_code_text(std::uint16_t grid) { return std::to_string(grid); }

}  // namespace ccam
