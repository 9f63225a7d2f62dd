#pragma once

#include <cstdint>
#include <span>

#include "modules/procedure_log/domain/pricing_records.h"

namespace tavrel::core::procedure_log {

// How a simulated coding may be billed, from best to worst; values frozen
// by the bridge.
enum class CodingVerdict : std::uint8_t { billable = 0, review = 1, notBillable = 2 };

// The verdict of `issues`: billable without any, notBillable when one is a
// coding error (is_coding_error), review otherwise. The verdict of several
// lists is the worst of theirs (std::max). Cannot fail; any thread.
CodingVerdict coding_verdict(std::span<const PricingIssue> issues);

}  // namespace tavrel::core::procedure_log
