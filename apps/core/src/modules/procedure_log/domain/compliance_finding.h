#pragma once

#include <cstdint>
#include <optional>

#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// One fee-control finding on a procedure, fields in their frozen bridge
// order. `value` is the figure the rule's message quotes: with
// writtenEstimate the over-fee from which an estimate is owed (cents), with
// outsideCarePathway the cap (tenths of a percent of the tariff), with
// overFeeAboveReference the over-fee as a share of the tariff (hundredths of
// a percent); absent for the other rules. Plain value type.
struct ComplianceFinding {
  ComplianceRule rule = ComplianceRule::overFeeOnC2S;
  ComplianceSeverity severity = ComplianceSeverity::info;
  std::optional<std::int64_t> value;

  friend bool operator==(const ComplianceFinding&, const ComplianceFinding&) = default;
};

}  // namespace tavrel::core::procedure_log
