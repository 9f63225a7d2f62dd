// The regulatory obligations and allowances that follow from the billing
// profile (convention sector, practice option, specialty): one fixed table
// of rows, each with its condition on the profile, and the list a profile
// gets on a given day. Pure functions over static data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/calendar_date.h"

namespace tavrel::core::procedure_log {

// Frozen: bridge order.
enum class ComplianceObligationKind : std::uint8_t { allowed = 0, rule = 1 };

// Frozen: bridge order.
enum class ComplianceObligationId : std::uint8_t {
  writtenEstimate = 0,
  feeDisplay = 1,
  tactAndMeasure = 2,
  noOverFeeForC2S = 3,
  opposableInEmergency = 4,
  particularRequirementFile = 5,
  sectorOneOverFeeCases = 6,
  outsideCarePathwayCap = 7,
  conventionCounterparts = 8,
  freeFeesWithMeasure = 9,
  excessivePracticeWatch = 10,
  optamAccess = 11,
  optamEngagements = 12,
  optamAmendments = 13,
  optamPrime = 14,
  optamAcoModifiers = 15,
  optamModifierT = 16,
  notContractedFees = 17,
  notContractedPrescriptions = 18,
  notContractedReturn = 19,
};

// The amount of a written estimate from which one is due, in cents.
inline constexpr std::int64_t kWrittenEstimateCents = 7000;
// The cap of the outside-care-pathway increase, per mille (17.5 %).
inline constexpr std::int64_t kOutsideCarePathwayCapPerMille = 175;
// The over-fee ratio watched for excessive practice, in hundredths of a
// percent (150 %).
inline constexpr std::int64_t kExcessivePracticeRate = 15000;

// One row of the table. Plain value type over static data.
struct ObligationRule {
  bool (*applies)(const BillingProfile&);
  // The day the obligation starts; it is quoted only before that day.
  std::optional<CalendarDate> start;
  ComplianceObligationId id;
  ComplianceObligationKind kind;
  // The amount the user interface quotes with it (cents, per mille or
  // hundredths of a percent, as the obligation measures it).
  std::optional<std::int64_t> amount;
};

// The 19 rows after writtenEstimate, in their order; the span refers to
// static storage.
std::span<const ObligationRule> obligation_rule_table();

// One obligation as a profile gets it. Plain value type.
struct ComplianceObligation {
  ComplianceObligationId id = ComplianceObligationId::writtenEstimate;
  ComplianceObligationKind kind = ComplianceObligationKind::rule;
  // The start date while it is later than the day of the list.
  std::optional<CalendarDate> from;
  std::optional<std::int64_t> amount;

  friend bool operator==(const ComplianceObligation&, const ComplianceObligation&) = default;
};

// writtenEstimate (rule, 7000 cents), then every row of the table whose
// condition holds for `profile`, in table order, dated with the row's start
// when that is after `today`.
std::vector<ComplianceObligation> obligations_for(const BillingProfile& profile,
                                                  const CalendarDate& today);

}  // namespace tavrel::core::procedure_log
