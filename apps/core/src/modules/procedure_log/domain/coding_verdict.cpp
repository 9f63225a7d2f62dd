/*
 * Reduces a list of pricing issues to one verdict by asking whether it is empty, then whether one
 * of its issues counts as a coding error.
 */
#include "modules/procedure_log/domain/coding_verdict.h"

#include <algorithm>

#include "modules/procedure_log/domain/procedure_pricing.h"

namespace tavrel::core::procedure_log {

CodingVerdict coding_verdict(std::span<const PricingIssue> issues) {
  if (issues.empty()) return CodingVerdict::billable;
  const bool coding_error =
      std::any_of(issues.begin(), issues.end(),
                  [](const PricingIssue& issue) { return is_coding_error(issue.kind); });
  return coding_error ? CodingVerdict::notBillable : CodingVerdict::review;
}

}  // namespace tavrel::core::procedure_log
