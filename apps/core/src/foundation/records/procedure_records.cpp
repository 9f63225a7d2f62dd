#include "foundation/records/procedure_records.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/records/entry_reader.h"
#include "foundation/records/entry_writer.h"
#include "foundation/records/record_cache.h"

namespace tavrel::core {

using procedure_log::ProcedureEntry;

Expected<std::vector<ProcedureEntry>, DocumentError> read_all_entries(const crdt::Document& doc) {
  // One pass over the root map; each entry map is then read in one pass too.
  auto root = DocMapView::read(doc, crdt::ObjId::root());
  if (!root) return make_unexpected(std::move(root).error());
  std::vector<ProcedureEntry> entries;
  entries.reserve(root->entries().size());
  DocMapView map(doc);  // one view, reset for each entry map
  for (const auto& [key, value] : root->entries()) {
    if (!value.is_object || value.obj_type != crdt::ObjType::kMap) continue;
    const auto id = crypto::Uuid::parse(key);
    if (!id) continue;
    TAVREL_TRY(map.reset(value.id()));
    auto entry = read_entry_map(map, *id);
    if (!entry) return make_unexpected(std::move(entry).error());
    if (*entry) entries.push_back(std::move(**entry));
  }
  return entries;
}

namespace {

class DocumentProcedureRecords final : public ProcedureRecords {
 public:
  explicit DocumentProcedureRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  StoreResult<List> all() override {
    auto list =
        cache_.get(handle_, [](const crdt::Document& doc) { return read_all_entries(doc); });
    if (!list) return make_unexpected(store_error_text(std::move(list).error()));
    return std::move(list).value();
  }

  StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& id) override {
    DocumentLock lock(handle_.state->mutex);
    auto entry = read_entry_document(handle_.state->state.document, id.to_string());
    if (!entry) return make_unexpected(store_error_text(std::move(entry).error()));
    return std::move(entry).value();
  }

  StoreResult<void> save(const ProcedureEntry& entry) override { return save_all({entry}); }

  StoreResult<void> save_all(const std::vector<ProcedureEntry>& entries) override {
    Expected<bool, DocumentError> written = false;
    {
      DocumentLock lock(handle_.state->mutex);
      written = write_entry_document(handle_.state->state, entries);
    }
    if (!written) return make_unexpected(store_error_text(std::move(written).error()));
    if (*written) announce_document_change(handle_, ChangeKind::kLocalEdit);
    return {};
  }

  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return delete_records(handle_, ids);
  }

  StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                  const EntryChange& change) override {
    std::vector<ProcedureEntry> changed;
    Expected<bool, DocumentError> written = false;
    {
      DocumentLock lock(handle_.state->mutex);
      for (const crypto::Uuid& id : ids) {
        auto entry = read_entry_document(handle_.state->state.document, id.to_string());
        if (!entry) return make_unexpected(store_error_text(std::move(entry).error()));
        if (!*entry) continue;
        if (change(**entry)) changed.push_back(std::move(**entry));
      }
      if (changed.empty()) return changed;
      written = write_entry_document(handle_.state->state, changed);
    }
    if (!written) return make_unexpected(store_error_text(std::move(written).error()));
    if (*written) announce_document_change(handle_, ChangeKind::kLocalEdit);
    return changed;
  }

 private:
  const DocumentHandle handle_;
  RecordCache<ProcedureEntry> cache_;
};

}  // namespace

std::shared_ptr<ProcedureRecords> make_procedure_records(DocumentHandle handle) {
  return std::make_shared<DocumentProcedureRecords>(std::move(handle));
}

}  // namespace tavrel::core
