/*
 * Tests the over-fee recorded on one procedure against a series of rules and lists what they find.
 * The rules for contracted sectors come first, split between sector one and the other two; the
 * written estimate follows and needs no profile. Rules append through one local helper, and a last
 * sort moves the gravest findings up.
 */
#include "modules/procedure_log/domain/compliance_findings.h"

#include <algorithm>
#include <limits>

namespace tavrel::core::procedure_log {
namespace {

// Ranks run opposite to the enum's own numbers, so that an ascending sort puts danger first.
int severity_rank(ComplianceSeverity severity) {
  switch (severity) {
    case ComplianceSeverity::danger:
      return 0;
    case ComplianceSeverity::warning:
      return 1;
    case ComplianceSeverity::info:
      break;
  }
  return 2;
}

// over × 10000 / total, toward zero, held at the 64-bit bound (the over-fee
// and the total may each be as large as an amount allows).
std::int64_t ratio_of(std::int64_t over, std::int64_t total) {
  // The product needs 128 bits, since an over-fee above about 9.2e14 times 10000 passes the 64-bit
  // range. `total` must not be 0, which the caller ensures. An over-fee of 15,000 on a total of
  // 10,000 gives 15000, that is 150 %.
  const __int128 ratio = static_cast<__int128>(over) * 10000 / total;
  if (ratio > std::numeric_limits<std::int64_t>::max())
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(ratio);
}

}  // namespace

std::vector<ComplianceFinding> compliance_findings(const std::optional<BillingProfile>& profile,
                                                   const EntryContent& procedure,
                                                   bool use_reference, std::int64_t ccam_total) {
  std::vector<ComplianceFinding> findings;
  if (!procedure.over_fee || *procedure.over_fee <= 0) return findings;
  const std::int64_t over = *procedure.over_fee;
  const auto add = [&](ComplianceRule rule, ComplianceSeverity severity,
                       std::optional<std::int64_t> value = std::nullopt) {
    findings.push_back(ComplianceFinding{rule, severity, value});
  };
  const std::optional<OverFeeReason>& reason = procedure.over_fee_reason;

  if (profile && profile->sector != ConventionSector::notContracted) {
    // `reason` is an optional, and an empty one is unequal to any value, so a C2S over-fee without
    // a recorded reason is reported too.
    if (procedure.beneficiary == Beneficiary::c2S && reason != OverFeeReason::patientRequirement) {
      add(ComplianceRule::overFeeOnC2S, ComplianceSeverity::danger);
    }
    if (procedure.emergency) add(ComplianceRule::overFeeInEmergency, ComplianceSeverity::danger);
    if (profile->sector == ConventionSector::one) {
      if (!reason) {
        add(ComplianceRule::reasonMissingInSector1, ComplianceSeverity::warning);
      } else if (*reason == OverFeeReason::freeFees) {
        add(ComplianceRule::freeFeesInSector1, ComplianceSeverity::danger);
      } else if (*reason == OverFeeReason::outsideCarePathway) {
        add(ComplianceRule::outsideCarePathway, ComplianceSeverity::info, kOutsideCarePathwayCap);
      } else {
        add(ComplianceRule::particularRequirement, ComplianceSeverity::info);
      }
    } else {
      if (reason == OverFeeReason::patientRequirement) {
        add(ComplianceRule::particularRequirement, ComplianceSeverity::info);
      }
      if (use_reference && ccam_total > 0) {
        const std::int64_t ratio = ratio_of(over, ccam_total);
        if (ratio >= kAboveReferenceRatio) {
          add(ComplianceRule::overFeeAboveReference, ComplianceSeverity::info, ratio);
        }
      }
    }
  }
  if (over >= kWrittenEstimateThreshold) {
    add(ComplianceRule::writtenEstimate,
        procedure.estimate_given ? ComplianceSeverity::info : ComplianceSeverity::warning,
        kWrittenEstimateThreshold);
  }
  // In sector two, an over-fee of 15,000 cents on a total of 10,000 with no estimate given first
  // adds the reference finding as info, then the estimate as a warning; the sort puts the estimate
  // ahead.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ComplianceFinding& a, const ComplianceFinding& b) {
                     return severity_rank(a.severity) < severity_rank(b.severity);
                   });
  return findings;
}

}  // namespace tavrel::core::procedure_log
