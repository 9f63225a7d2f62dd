/*
 * Builds the list of options a specialty and sector permit, and checks a given option against that
 * same list, so what is offered and what is accepted cannot differ.
 */
#include "client/modules/procedure_log/presentation/billing/profile_options.h"

#include <algorithm>

namespace tavrel::client::billing {

using bridge::ConventionSector;
using bridge::PracticeOption;
using bridge::Specialty;

std::vector<PracticeOption> allowedOptions(Specialty specialty,
                                           std::optional<ConventionSector> sector) {
  std::vector<PracticeOption> out{PracticeOption::none};
  // An empty sector compares unequal here and goes on: anesthesia without a sector yields none,
  // optam, optamAco, while notContracted yields none alone.
  if (sector == ConventionSector::notContracted) return out;
  out.push_back(PracticeOption::optam);
  if (specialty == Specialty::surgeryObstetrics || specialty == Specialty::anesthesia) {
    out.push_back(PracticeOption::optamAco);
  }
  return out;
}

PracticeOption reconciledOption(PracticeOption option, Specialty specialty,
                                std::optional<ConventionSector> sector) {
  const auto allowed = allowedOptions(specialty, sector);
  return std::find(allowed.begin(), allowed.end(), option) != allowed.end() ? option
                                                                            : PracticeOption::none;
}

}  // namespace tavrel::client::billing
