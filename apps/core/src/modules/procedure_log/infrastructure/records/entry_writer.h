// Writing procedures into the document `procedure_log.entries`: every field
// is compared with the stored value before it is written, so an unchanged
// procedure produces no operation and a changed field only its own; keys
// of items that left a list are removed.
#pragma once

#include <vector>

#include "crdt/document.h"
#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/documents/document_state.h"
#include "foundation/errors/document_error.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {

// Writes every entry, in list order, in one transaction of `state`'s
// document, commits it as one change and, when the heads moved, writes it
// as one chunk. Gives true when a change was committed and persisted, false
// when nothing differed (nothing committed or written). Errors: CRDT (the
// whole call is rolled back), storage (the committed change stays in
// memory). Sends no announcement. REQUIRES: the caller holds the mutex.
Expected<bool, DocumentError> write_entry_document(DocumentState& state,
                                                   const std::vector<ProcedureEntry>& entries);

// Writes one entry's map into the open transaction: the map under the id
// text (created, replacing a value of another kind, when absent), then
// every field in its stored order; `created_at` only when no timestamp is
// stored yet.
Expected<void, DocumentError> write_entry_map(const crdt::Document& doc, crdt::Transaction& tx,
                                              const ProcedureEntry& entry);

}  // namespace tavrel::core::procedure_log
