// The coding and pricing engine: resolves each coded act as of the
// procedure date, prices it in the practitioner's grid with its modifiers
// and association rate, runs the CCAM's claim checks, and returns one priced
// line per act, the claim-level issues and the total.
//
// Order of work: history guard; per act, resolution (act, version, sex,
// activity, phase, tariff, age) then modifiers; association by activity
// group; line prices; the four claim checks (incompatible acts,
// once-per-claim modifiers, modifiers across acts, complementary acts).
//
// Thread rules: a pure function; any number of calls may run at once over
// one shared nomenclature.
#pragma once

#include "ccam/billing/billing_input.h"
#include "ccam/billing/pricing_result.h"
#include "ccam/domain/nomenclature.h"

namespace ccam {

// Never fails: every problem is an issue in the result, which the caller
// owns.
PricingResult check_billing(const Nomenclature& nomenclature, const BillingInput& input);

}  // namespace ccam
