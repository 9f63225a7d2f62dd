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

// Writes each of `entries` with `write(doc, tx, entry)`, all in one change
// through run_store_edit; the first failing write rolls the whole change
// back. Shared by the template and catalog stores.
template <typename Entry, typename Write>
StoreResult<void> save_records(const DocumentHandle& handle, const std::vector<Entry>& entries,
                               Write write) {
  return run_store_edit(
      handle,
      [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        for (const Entry& entry : entries) TAVREL_TRY(write(doc, tx, entry));
        return {};
      });
}

// The map of record `id` in the root map, created in `tx` when the root has
// no map under the id's text. Shared by the entry, template and catalog
// writers. Errors: the CRDT failure of the read or the creation.
Expected<crdt::ObjId, DocumentError> record_map_for_write(const crdt::Document& doc,
                                                          crdt::Transaction& tx,
                                                          const crypto::Uuid& id);

// Removes the record maps of `ids` (a key holding anything but a map stays,
// an absent key is skipped), all in one change. Shared by the procedure,
// template and catalog stores. Thread rules: any thread.
StoreResult<void> delete_records(const DocumentHandle& handle,
                                 const std::vector<crypto::Uuid>& ids);

// Deletes the root key of every id whose value is a map; other values and
// absent keys are left. Writes into the open transaction only.
Expected<void, DocumentError> remove_entry_maps(const crdt::Document& doc, crdt::Transaction& tx,
                                                const std::vector<crypto::Uuid>& ids);

}  // namespace tavrel::core
