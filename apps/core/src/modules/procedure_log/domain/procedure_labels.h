#pragma once

#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/procedure_record.h"

namespace tavrel::core::procedure_log {

// The texts of the catalog items `content` refers to, each list in the order
// of the references, ids missing from `catalogs` left out: tags by their
// stored label (never the code) and colour; pathologies, surgeries (one per
// surgery, with its side), laboratory by display text; one codification
// text per act, the item's code when it has one, else its label; the
// adverse-event type's display text only while the adverse-event flag is
// set. Pure; any thread.
ProcedureLabels procedure_labels(const EntryContent& content, const CatalogIndex& catalogs);

}  // namespace tavrel::core::procedure_log
