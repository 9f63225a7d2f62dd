#include "modules/procedure_log/domain/entry_copy.h"

namespace tavrel::core::procedure_log {

EntryContent duplicate_entry_input(const EntryContent& source, const CalendarDate& day) {
  EntryContent copy;
  copy.surgery_date = day;
  copy.over_fee = source.over_fee;
  copy.acts = source.acts;
  copy.pathologies = source.pathologies;
  copy.surgery_types = source.surgery_types;
  copy.laboratory = source.laboratory;
  copy.laterality = source.laterality;
  return copy;
}

}  // namespace tavrel::core::procedure_log
