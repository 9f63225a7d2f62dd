#pragma once

#include <QVariantList>

#include "section_context.h"

// The blocks of each tab of the dashboard, top to bottom.
//
// Thread rules: one build on the application's thread.
namespace tavrel::client::procedure_log::analytics {

QVariantList activityBlocks(const SectionContext& context);
QVariantList financeBlocks(const SectionContext& context);
QVariantList qualityBlocks(const SectionContext& context);

// Filters of the enumerated dimensions; an absent value selects the
// procedures where nothing is recorded.
bridge::CrossFilter sexFilter(std::optional<bridge::Sex> sex);
bridge::CrossFilter ageBandFilter(std::optional<bridge::AgeBand> band);
bridge::CrossFilter outcomeFilter(std::optional<bridge::PostOpOutcome> outcome);
bridge::CrossFilter satisfactionFilter(std::optional<bridge::Satisfaction> satisfaction);
bridge::CrossFilter feeBracketFilter(bridge::FeeBracket bracket);
bridge::CrossFilter paymentFilter(bridge::PaymentStatus status);

}  // namespace tavrel::client::procedure_log::analytics
