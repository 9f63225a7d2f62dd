#pragma once

#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// The practitioner's billing profile; it selects the tariff grid. Plain value
// type.
struct BillingProfile {
  Specialty specialty = Specialty::surgeryObstetrics;
  ConventionSector sector = ConventionSector::one;
  PracticeOption option = PracticeOption::none;

  friend bool operator==(const BillingProfile&, const BillingProfile&) = default;
};

// Whether the three parts may be combined: option none goes with every
// specialty and sector; optam needs a sector other than notContracted;
// optamAco needs that too and the specialty surgeryObstetrics or anesthesia.
bool supported_billing_profile(const BillingProfile& profile);

}  // namespace tavrel::core::procedure_log
