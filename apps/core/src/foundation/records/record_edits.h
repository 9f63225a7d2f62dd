// What the record stores share: their result type (a value or an owned
// error text), the edit of a list of records through the document's edit
// sequence, and the removal of whole records by id.
#pragma once

#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/edit_document.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// Every store operation gives its value or an error text: the CRDT
// library's message for reads, the document error's text for writes.
template <typename T>
using StoreResult = Expected<T, std::string>;

// The text of a failed read or write.
std::string store_error_text(DocumentError error);

// Runs `edit` through the edit sequence (lock, change, commit, persist one
// chunk when the heads moved, unlock, announce a local edit) and turns a
// failure into its text.
StoreResult<void> run_store_edit(const DocumentHandle& handle, const DocumentEdit& edit);

// Removes the record maps of `ids` (a key holding anything but a map stays,
// an absent key is skipped), all in one change. Shared by the procedure,
// template and catalog stores. Thread rules: any thread.
StoreResult<void> delete_records(const DocumentHandle& handle,
                                 const std::vector<crypto::Uuid>& ids);

}  // namespace tavrel::core
