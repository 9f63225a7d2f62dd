#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/entry_content.h"

namespace tavrel::core::procedure_log {

// The over-fee at and above which a written estimate is owed, in cents.
inline constexpr std::int64_t kWrittenEstimateThreshold = 7000;
// The cap of an outside-care-pathway over-fee in sector one, in tenths of a
// percent of the tariff.
inline constexpr std::int64_t kOutsideCarePathwayCap = 175;
// The over-fee share of the tariff, in hundredths of a percent, from which
// it is reported as above the reference.
inline constexpr std::int64_t kAboveReferenceRatio = 15000;

// The fee-control findings of one procedure's over-fee: none unless an
// over-fee above 0 is recorded; with a profile whose sector is contracted,
// the C2S, emergency and sector rules, and (sectors onePermanentOverfee and
// two, when `use_reference` and `ccam_total` is above 0) the over-fee share
// of the CCAM total; whatever the profile, the written estimate from 70 €.
// Sorted by severity, danger first, equal severities in the order produced.
// Pure; any thread.
std::vector<ComplianceFinding> compliance_findings(const std::optional<BillingProfile>& profile,
                                                   const EntryContent& procedure,
                                                   bool use_reference, std::int64_t ccam_total);

}  // namespace tavrel::core::procedure_log
