/*
 * Reduces one procedure's content to what it presents along an analytics dimension. Catalog keys
 * come out as id lists, with repeats removed for surgery types and acts, while the over-fee and
 * the age are mapped to fixed brackets and bands. Everything is computed from the arguments, with
 * no shared state.
 */
#include "modules/procedure_log/application/analytics/period/procedure_dimensions.h"

#include <unordered_set>

#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/journal_query.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace tavrel::core::procedure_log {

namespace {

template <typename Items, typename Id>
std::vector<crypto::Uuid> distinct_ids(const Items& items, Id id_of) {
  std::vector<crypto::Uuid> ids;
  ids.reserve(items.size());
  std::unordered_set<crypto::Uuid, IdHash> seen;
  for (const auto& item : items) {
    const crypto::Uuid& id = id_of(item);
    // The set only answers whether an id was met before; the vector keeps the order of first
    // occurrence, so A, B, A gives A, B.
    if (seen.insert(id).second) ids.push_back(id);
  }
  return ids;
}

}  // namespace

bool is_id_dimension(FilterDimension dimension) {
  // Relies on the enumerator values: the catalog dimensions are 0 to 4 with act last, so one
  // numbered above act would be missed.
  return static_cast<std::uint8_t>(dimension) <= static_cast<std::uint8_t>(FilterDimension::act);
}

std::vector<crypto::Uuid> entry_dimension_keys(const EntryContent& content,
                                               FilterDimension dimension) {
  switch (dimension) {
    case FilterDimension::surgeryType:
      return distinct_ids(content.surgery_types,
                          [](const EntrySurgery& surgery) -> const crypto::Uuid& {
                            return surgery.surgery_type_id;
                          });
    case FilterDimension::pathology:
      return content.pathologies;
    case FilterDimension::laboratory:
      if (content.laboratory) return {*content.laboratory};
      return {};
    case FilterDimension::tag:
      return content.tags;
    case FilterDimension::act:
      return distinct_ids(content.acts, [](const EntryAct& act) -> const crypto::Uuid& {
        return act.codification_id;
      });
    default:
      return {};
  }
}

FeeBracket entry_fee_bracket(const EntryContent& content) {
  // A missing over-fee stays apart from a recorded 0, which goes through fee_bracket.
  if (!content.over_fee) return FeeBracket::notRecorded;
  return fee_bracket(*content.over_fee);
}

AgeBand age_band(std::uint32_t years) {
  // Each limit is the first age of the next band: 59 gives from40To59 and 60 gives from60To74.
  if (years < 18) return AgeBand::under18;
  if (years < 40) return AgeBand::from18To39;
  if (years < 60) return AgeBand::from40To59;
  if (years < 75) return AgeBand::from60To74;
  return AgeBand::from75;
}

std::optional<AgeBand> entry_age_band(const EntryContent& content) {
  const std::optional<std::uint32_t> years = patient_age(content.birth_date, content.surgery_date);
  if (!years) return std::nullopt;
  return age_band(*years);
}

}  // namespace tavrel::core::procedure_log
