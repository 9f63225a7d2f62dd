#pragma once

#include <functional>

#include "crdt/document.h"
#include "expected/expected.h"
#include "foundation/documents/document_handle.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// The changes of one edit: reads through `doc`, writes through `tx` (its
// open transaction), with the typed value operations. A failure rolls back
// everything the edit did.
using DocumentEdit =
    std::function<Expected<void, DocumentError>(const crdt::Document& doc, crdt::Transaction& tx)>;

// The edit sequence every local writer of a document follows: lock the
// document, note its heads, run `edit` in the open transaction (rolled
// back on failure), commit, compare the heads, write the change as one
// chunk, unlock, announce a local edit. Gives true when the heads moved
// (written and announced), false when the edit changed nothing (nothing
// written or announced). Errors: the edit's, or the storage error of the
// write (nothing announced; the committed change stays in memory and
// reaches the file with the next successful write).
// Thread rules: any thread; takes this document's mutex only.
Expected<bool, DocumentError> edit_document(const DocumentHandle& handle, const DocumentEdit& edit);

// Milliseconds since 1970 from the system clock: the time of each change.
std::int64_t change_time_ms();

}  // namespace tavrel::core
