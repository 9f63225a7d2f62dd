// What a procedure presents along each dimension of the analytics: its
// catalog keys, its over-fee bracket and its age band. Pure functions; any
// thread.
#pragma once

#include <optional>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/application/analytics/period/analytics_criteria.h"
#include "modules/procedure_log/domain/entry_content.h"

namespace tavrel::core::procedure_log {

// The keys of `content` along the id dimension `dimension`, in order:
// surgeryType the distinct surgery types (first occurrence kept), pathology
// and tag the ids as stored, laboratory the laboratory when set, act the
// distinct codification items. Empty for any other dimension.
std::vector<crypto::Uuid> entry_dimension_keys(const EntryContent& content,
                                               FilterDimension dimension);

// The bracket of the recorded over-fee; notRecorded when none is recorded.
FeeBracket entry_fee_bracket(const EntryContent& content);

// The band of the patient's age in whole years at the surgery date; none
// without a birth date or when the birth date is after the surgery.
std::optional<AgeBand> entry_age_band(const EntryContent& content);

// The band of an age in whole years.
AgeBand age_band(std::uint32_t years);

}  // namespace tavrel::core::procedure_log
