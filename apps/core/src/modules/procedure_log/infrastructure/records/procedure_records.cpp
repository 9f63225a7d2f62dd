#include "modules/procedure_log/infrastructure/records/procedure_records.h"

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/records/record_cache.h"
#include "modules/procedure_log/infrastructure/records/entry_reader.h"
#include "modules/procedure_log/infrastructure/records/entry_writer.h"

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

// The entry list of the document, decoded in full only when the document
// moved in a way this store did not make itself: after a write made through
// this store, the cached list is brought up to date by re-reading only the
// entries written, provided nothing else changed the document meanwhile
// (the heads before the write are the cached ones, the heads after it are
// the current ones). Locks: the cache lock is never held together with the
// document's mutex.
class EntryListCache {
 public:
  using List = ProcedureRecords::List;

  // Records a write of `ids` that moved the heads from `before` to `after`.
  void note_write(std::vector<crdt::ChangeHash> before, std::vector<crdt::ChangeHash> after,
                  const std::vector<crypto::Uuid>& ids) {
    StoreLock lock(mutex_);
    // A write from the cached heads starts a new patch; one that follows
    // the pending patch extends it; any other starts afresh (and is of use
    // only once the cache reaches its first heads).
    const bool from_cache = cached_ && cached_->first == before;
    if (from_cache || !pending_ || pending_->after != before) {
      pending_ = Pending{std::move(before), {}, {}};
    }
    pending_->after = std::move(after);
    pending_->ids.insert(ids.begin(), ids.end());
  }

  Expected<List, DocumentError> get(const DocumentHandle& handle) {
    std::vector<crdt::ChangeHash> heads;
    {
      DocumentLock lock(handle.state->mutex);
      heads = handle.state->state.document.heads();
    }
    std::optional<Pending> patch;
    List base;
    {
      StoreLock lock(mutex_);
      if (cached_ && cached_->first == heads) return cached_->second;
      if (cached_ && pending_ && pending_->before == cached_->first && pending_->after == heads) {
        patch = pending_;
        base = cached_->second;
      }
    }
    List fresh;
    {
      DocumentLock lock(handle.state->mutex);
      const crdt::Document& doc = handle.state->state.document;
      heads = doc.heads();
      std::optional<std::vector<ProcedureEntry>> patched;
      if (patch && patch->after == heads) {
        auto read = patched_list(doc, *base, patch->ids);
        if (!read) return make_unexpected(std::move(read).error());
        patched = std::move(*read);
      }
      if (!patched) {
        auto decoded = read_all_entries(doc);
        if (!decoded) return make_unexpected(std::move(decoded).error());
        patched = std::move(*decoded);
      }
      fresh = std::make_shared<const std::vector<ProcedureEntry>>(std::move(*patched));
    }
    std::optional<std::pair<std::vector<crdt::ChangeHash>, List>> released;
    {
      StoreLock lock(mutex_);
      if (pending_ && pending_->after == heads) pending_.reset();
      released = std::exchange(cached_, std::make_pair(std::move(heads), fresh));
    }
    return fresh;
  }

 private:
  struct Pending {
    std::vector<crdt::ChangeHash> before;
    std::vector<crdt::ChangeHash> after;
    std::set<crypto::Uuid> ids;
  };

  // `base` with the entries of `ids` read again from `doc`, in root-key
  // order; none when `base` holds an id twice (keys written apart), which
  // only a full decode orders right.
  static Expected<std::optional<std::vector<ProcedureEntry>>, DocumentError> patched_list(
      const crdt::Document& doc, const std::vector<ProcedureEntry>& base,
      const std::set<crypto::Uuid>& ids) {
    std::vector<ProcedureEntry> out;
    out.reserve(base.size() + ids.size());
    std::size_t seen = 0;
    for (const ProcedureEntry& entry : base) {
      if (ids.contains(entry.id)) {
        ++seen;
      } else {
        out.push_back(entry);
      }
    }
    if (seen > ids.size()) return std::optional<std::vector<ProcedureEntry>>();
    for (const crypto::Uuid& id : ids) {
      const std::string key = id.to_string();
      auto entry = read_entry_document(doc, key);
      if (!entry) return make_unexpected(std::move(entry).error());
      if (!*entry) continue;
      const auto at = std::lower_bound(
          out.begin(), out.end(), key,
          [](const ProcedureEntry& e, const std::string& k) { return e.id.to_string() < k; });
      out.insert(at, std::move(**entry));
    }
    return std::optional<std::vector<ProcedureEntry>>(std::move(out));
  }

  StoreMutex mutex_;
  std::optional<std::pair<std::vector<crdt::ChangeHash>, List>> cached_ TAVREL_GUARDED_BY(mutex_);
  std::optional<Pending> pending_ TAVREL_GUARDED_BY(mutex_);
};

class DocumentProcedureRecords final : public ProcedureRecords {
 public:
  explicit DocumentProcedureRecords(DocumentHandle handle) : handle_(std::move(handle)) {}

  StoreResult<List> all() override {
    auto list = cache_.get(handle_);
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
    std::vector<crdt::ChangeHash> before;
    std::vector<crdt::ChangeHash> after;
    {
      DocumentLock lock(handle_.state->mutex);
      before = handle_.state->state.document.heads();
      written = write_entry_document(handle_.state->state, entries);
      after = handle_.state->state.document.heads();
    }
    if (!written) return make_unexpected(store_error_text(std::move(written).error()));
    if (*written) {
      note_written(std::move(before), std::move(after), entries);
      announce_document_change(handle_, ChangeKind::kLocalEdit);
    }
    return {};
  }

  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return delete_records(handle_, ids);
  }

  StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                  const EntryChange& change) override {
    std::vector<ProcedureEntry> changed;
    Expected<bool, DocumentError> written = false;
    std::vector<crdt::ChangeHash> before;
    std::vector<crdt::ChangeHash> after;
    {
      DocumentLock lock(handle_.state->mutex);
      for (const crypto::Uuid& id : ids) {
        auto entry = read_entry_document(handle_.state->state.document, id.to_string());
        if (!entry) return make_unexpected(store_error_text(std::move(entry).error()));
        if (!*entry) continue;
        if (change(**entry)) changed.push_back(std::move(**entry));
      }
      if (changed.empty()) return changed;
      before = handle_.state->state.document.heads();
      written = write_entry_document(handle_.state->state, changed);
      after = handle_.state->state.document.heads();
    }
    if (!written) return make_unexpected(store_error_text(std::move(written).error()));
    if (*written) {
      note_written(std::move(before), std::move(after), changed);
      announce_document_change(handle_, ChangeKind::kLocalEdit);
    }
    return changed;
  }

 private:
  void note_written(std::vector<crdt::ChangeHash> before, std::vector<crdt::ChangeHash> after,
                    const std::vector<ProcedureEntry>& entries) {
    std::vector<crypto::Uuid> ids;
    ids.reserve(entries.size());
    for (const ProcedureEntry& entry : entries) ids.push_back(entry.id);
    cache_.note_write(std::move(before), std::move(after), ids);
  }

  const DocumentHandle handle_;
  EntryListCache cache_;
};

}  // namespace

std::shared_ptr<ProcedureRecords> make_procedure_records(DocumentHandle handle) {
  return std::make_shared<DocumentProcedureRecords>(std::move(handle));
}

}  // namespace tavrel::core
