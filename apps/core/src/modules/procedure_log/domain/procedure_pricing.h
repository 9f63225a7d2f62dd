// What every list of procedures keeps of one procedure's pricing: the money
// summary, the compliance findings and two flags. The journal, its facets,
// the to-do list and the procedure views all read their amounts and flags
// from it, so every screen shows the same figures for one procedure.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {

// Plain value type.
struct ProcedurePricing {
  PricingSummary summary;
  std::vector<ComplianceFinding> findings;
  // The procedure has act lines and its acts could not be priced.
  bool unpriced = false;
  // Pricing reported an issue that means the coding must be corrected.
  bool coding_problem = false;
  // The sum of the billable act lines (saturating); 0 without a billing
  // profile. Unlike summary.ccam_cents, also set for an unpriced procedure.
  std::int64_t billable_cents = 0;

  friend bool operator==(const ProcedurePricing&, const ProcedurePricing&) = default;
};

// Prices one stored procedure; bound by the calling service to its catalog
// index, the nomenclature and the stored profile. Called once per procedure
// and per list.
using EntryPricer = std::function<ProcedurePricing(const ProcedureEntry&)>;

// Whether an issue of `kind` means the coding itself must be corrected:
// every kind but profileMissing, outsideHistory, notInReference, noTariff,
// excludedByAssociation and noAssociationRate.
bool is_coding_error(BillingIssueKind kind);

}  // namespace tavrel::core::procedure_log
