#include "modules/procedure_log/domain/id_counts.h"

namespace tavrel::core::procedure_log {

IdCounts count_ids(std::span<const crypto::Uuid> ids) {
  IdCounts counts;
  for (const crypto::Uuid& id : ids) ++counts[id];
  return counts;
}

IdCounts count_act_items(std::span<const EntryAct> acts) {
  IdCounts counts;
  for (const EntryAct& act : acts) ++counts[act.codification_id];
  return counts;
}

IdCounts count_surgery_types(std::span<const EntrySurgery> surgeries) {
  IdCounts counts;
  for (const EntrySurgery& surgery : surgeries) ++counts[surgery.surgery_type_id];
  return counts;
}

}  // namespace tavrel::core::procedure_log
