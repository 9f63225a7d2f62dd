// The procedure services of the journal: one procedure's view, the journal
// query and its facets, and the life of a procedure (creation, change,
// deletion mark, restoration). Every write goes through the entries store's
// update primitive, which reads the stored entry and writes the change in
// one step under the document's mutex, so an edit made beside another (an
// autosave beside a deletion) never writes back what the other changed.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <optional>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/journal_listing.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// A row with what turns it into a record: the index it was priced with and
// the day its statuses were computed for.
struct ProcedureView {
  JournalRow row;
  CatalogIndex catalogs;
  CalendarDate today = kEpochDate;
};

// The view of `entry`, priced with freshly read catalogs and profile.
// Errors: storage.
Expected<ProcedureView, ProcedureLogError> procedure_view(const ProcedureLogServices& services,
                                                          ProcedureEntry entry);

// None for an unknown or deleted procedure. Errors: storage.
Expected<std::optional<ProcedureView>, ProcedureLogError> fetch_procedure(
    const ProcedureLogServices& services, const crypto::Uuid& id);

struct JournalPage {
  JournalListing listing;
  CatalogIndex catalogs;
  CalendarDate today = kEpochDate;
};

// Errors: storage.
Expected<JournalPage, ProcedureLogError> query_procedures(const ProcedureLogServices& services,
                                                          const JournalCriteria& criteria);
Expected<std::vector<ColumnFacet>, ProcedureLogError> query_procedure_facets(
    const ProcedureLogServices& services, const JournalCriteria& criteria, JournalColumn column);

// Normalises and checks `content` (dates 1900 to 2100, at most 8 modifiers,
// the payments), then, in one step on the stored entry: unchanged content
// writes nothing; a changed one keeps the id, creation time and deletion
// mark and takes a new change time; a new id is created with both times
// now. Errors: validation, storage.
Expected<ProcedureView, ProcedureLogError> store_procedure(const ProcedureLogServices& services,
                                                           const crypto::Uuid& id,
                                                           EntryContent content);

// Sets the deletion mark (now) unless one is set; the change time stays.
// Errors: not found, storage.
Expected<void, ProcedureLogError> remove_procedure(const ProcedureLogServices& services,
                                                   const crypto::Uuid& id);

// Clears the deletion mark and sets a new change time, also without a mark.
// Errors: not found, storage.
Expected<ProcedureView, ProcedureLogError> undelete_procedure(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id);

// The current time as the documents keep it (whole milliseconds).
UtcTime stored_now(const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
