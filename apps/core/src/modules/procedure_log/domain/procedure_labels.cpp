#include "modules/procedure_log/domain/procedure_labels.h"

namespace tavrel::core::procedure_log {
namespace {

const CatalogEntry* find(const CatalogIndex& catalogs, const crypto::Uuid& id) {
  const auto found = catalogs.find(id);
  return found == catalogs.end() ? nullptr : &found->second;
}

}  // namespace

ProcedureLabels procedure_labels(const EntryContent& content, const CatalogIndex& catalogs) {
  ProcedureLabels labels;
  for (const crypto::Uuid& id : content.tags) {
    if (const CatalogEntry* tag = find(catalogs, id))
      labels.tags.push_back({tag->label, tag->color});
  }
  labels.pathologies = catalog_labels(catalogs, content.pathologies);
  for (const EntrySurgery& surgery : content.surgery_types) {
    if (const CatalogEntry* type = find(catalogs, surgery.surgery_type_id)) {
      labels.surgery_types.push_back({catalog_display_text(*type), surgery.side});
    }
  }
  if (content.laboratory) labels.laboratory = catalog_item_label(catalogs, *content.laboratory);
  for (const EntryAct& act : content.acts) {
    if (const CatalogEntry* codification = find(catalogs, act.codification_id)) {
      labels.codifications.push_back(codification->code.value_or(codification->label));
    }
  }
  if (content.adverse_event && content.adverse_event_type) {
    labels.adverse_event_type = catalog_item_label(catalogs, *content.adverse_event_type);
  }
  return labels;
}

}  // namespace tavrel::core::procedure_log
