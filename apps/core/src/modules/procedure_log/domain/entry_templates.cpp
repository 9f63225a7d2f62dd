#include "modules/procedure_log/domain/entry_templates.h"

#include "modules/procedure_log/domain/entry_normalisation.h"

namespace tavrel::core::procedure_log {

EntryContent entry_from_template(const TemplateEntry& source, const CalendarDate& surgery_date) {
  EntryContent content;
  content.surgery_date = surgery_date;
  content.over_fee = source.over_fee;
  content.tags = source.tags;
  content.pathologies = source.pathologies;
  content.surgery_types = source.surgery_types;
  content.acts = source.acts;
  content.laboratory = source.laboratory;
  content.laterality = source.laterality;
  return content;
}

TemplateEntry template_from_entry(const EntryContent& content) {
  TemplateEntry result;
  result.over_fee = content.over_fee;
  result.tags = content.tags;
  result.pathologies = content.pathologies;
  result.surgery_types = content.surgery_types;
  result.acts = content.acts;
  result.laboratory = content.laboratory;
  result.laterality = content.laterality;
  return result;
}

std::vector<crypto::Uuid> template_item_ids(const TemplateEntry& source) {
  std::vector<crypto::Uuid> ids = unique_ids(source.surgery_types);
  ids.insert(ids.end(), source.pathologies.begin(), source.pathologies.end());
  if (source.laboratory) ids.push_back(*source.laboratory);
  ids.insert(ids.end(), source.tags.begin(), source.tags.end());
  for (const EntryAct& act : source.acts) ids.push_back(act.codification_id);
  return ids;
}

}  // namespace tavrel::core::procedure_log
