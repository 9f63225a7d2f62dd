// The result of pricing a coded set of acts: one priced line per act, the
// issues that concern the whole set, and the total.
//
// Thread rules: plain values owned by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ccam/billing/coding_issue.h"
#include "ccam/domain/codes.h"
#include "ccam/domain/date.h"
#include "ccam/domain/nomenclature.h"

namespace ccam {

// A modifier applied to an act: a per-mille rate (1000 = no change) and a
// flat amount in cents. A pricing modifier is one whose rate is not 1000 or
// whose amount is not 0.
struct ModifierCharge {
  ModifierCode code;
  std::int64_t amount = 0;
  std::uint32_t rate = 1000;

  bool is_pricing() const { return rate != 1000 || amount != 0; }
  friend bool operator==(const ModifierCharge&, const ModifierCharge&) = default;
};

struct PricedLine {
  ActCode code;
  // Of the version in force; absent when the act was not found or not in
  // force.
  std::optional<ActKind> kind;
  std::optional<ActivityCode> activity;
  std::optional<PhaseCode> phase;
  // The phase's tariff in the input grid, in cents.
  std::optional<std::int64_t> base_amount;
  // Ascending by code.
  std::vector<ModifierCharge> charges;
  std::optional<AssociationCode> association;
  // True when the engine chose the association code, false when it is the
  // input's.
  bool association_derived = true;
  std::uint32_t association_rate = 0;  // per mille
  std::int64_t amount = 0;             // cents
  // True when the amount was computed and counts in the total.
  bool billable = false;
  // In the order raised.
  std::vector<CodingIssue> issues;
};

struct PricingResult {
  std::vector<PricedLine> lines;
  // Claim-level issues.
  std::vector<CodingIssue> issues;
  // Saturating sum of the billable lines' amounts, in cents.
  std::int64_t total = 0;
  Date date{};
  std::uint16_t grid = 0;
};

}  // namespace ccam
