#include "foundation/records/record_edits.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/records/records_try.h"

namespace tavrel::core {

std::string store_error_text(DocumentError error) { return document_error_text(std::move(error)); }

StoreResult<void> run_store_edit(const DocumentHandle& handle, const DocumentEdit& edit) {
  auto edited = edit_document(handle, edit);
  if (!edited) return make_unexpected(store_error_text(std::move(edited).error()));
  return {};
}

Expected<crdt::ObjId, DocumentError> record_map_for_write(const crdt::Document& doc,
                                                          crdt::Transaction& tx,
                                                          const crypto::Uuid& id) {
  const std::string key = id.to_string();
  auto existing = read_doc_map(doc, crdt::ObjId::root(), key);
  if (!existing) return make_unexpected(std::move(existing).error());
  if (*existing) return std::move(**existing);
  return create_doc_object(tx, crdt::ObjId::root(), std::string_view(key), crdt::ObjType::kMap);
}

StoreResult<void> delete_records(const DocumentHandle& handle,
                                 const std::vector<crypto::Uuid>& ids) {
  return run_store_edit(handle, [&ids](const crdt::Document& doc, crdt::Transaction& tx) {
    return remove_entry_maps(doc, tx, ids);
  });
}

Expected<void, DocumentError> remove_entry_maps(const crdt::Document& doc, crdt::Transaction& tx,
                                                const std::vector<crypto::Uuid>& ids) {
  for (const auto& id : ids) {
    const std::string key = id.to_string();
    RECORDS_TRY_ASSIGN(auto map, read_doc_map(doc, crdt::ObjId::root(), key));
    if (!map) continue;
    if (auto removed = tx.remove(crdt::ObjId::root(), key); !removed) {
      return make_unexpected(document_error_from_crdt(removed.error()));
    }
  }
  return {};
}

}  // namespace tavrel::core
