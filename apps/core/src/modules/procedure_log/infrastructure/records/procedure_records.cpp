#include "modules/procedure_log/infrastructure/records/procedure_records.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "crdt/change.h"
#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_map_view.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/records/record_cache.h"
#include "modules/procedure_log/infrastructure/records/entry_reader.h"
#include "modules/procedure_log/infrastructure/records/entry_writer.h"

namespace tavrel::core::procedure_log {

namespace {

// The entry each object of the document lies in, by the object's id: the
// entry maps and the objects directly in them. An object never moves, so
// what is noted stays true for every later state of the same history.
using ObjectOwners = std::map<crdt::ObjId, crypto::Uuid>;

// Notes `map` (the entry map of `id`, read into the view) and the objects
// in it.
void note_objects(const DocMapView& map, const crdt::ObjId& map_id, const crypto::Uuid& id,
                  ObjectOwners& owners) {
  owners.insert_or_assign(map_id, id);
  for (const crdt::MapEntryRef& field : map.entries()) {
    if (field.value.is_object) owners.insert_or_assign(field.value.id(), id);
  }
}

// read_all_entries, noting the objects of every entry map of a canonical
// root key in `owners` when given, and in `canonical` whether every entry
// read lies under the canonical text of its id (only then is root-key order
// the order of the ids).
Expected<std::vector<ProcedureEntry>, DocumentError> read_all_entries_noting(
    const crdt::Document& doc, ObjectOwners* owners, bool* canonical) {
  if (canonical) *canonical = true;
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
    const bool canonical_key = id->to_string() == key;
    if (owners && canonical_key) note_objects(map, value.id(), *id, *owners);
    if (canonical && !canonical_key) *canonical = false;
    auto entry = read_entry_map(map, *id);
    if (!entry) return make_unexpected(std::move(entry).error());
    if (*entry) entries.push_back(std::move(**entry));
  }
  return entries;
}

// Notes the objects of the entry under the canonical key `key`, as it
// stands in `doc`.
Expected<void, DocumentError> note_entry_objects(const crdt::Document& doc, const std::string& key,
                                                 const crypto::Uuid& id, ObjectOwners& owners) {
  auto map = read_doc_map(doc, crdt::ObjId::root(), key);
  if (!map) return make_unexpected(std::move(map).error());
  if (!*map) return {};
  auto view = DocMapView::read(doc, **map);
  if (!view) return make_unexpected(std::move(view).error());
  note_objects(*view, **map, id, owners);
  return {};
}

// The author of op ids numbered `index` in `change`: 0 its own actor,
// i > 0 its other actor i - 1; none past them.
const crdt::ActorId* op_actor(const crdt::Change& change, std::uint32_t index) {
  if (index == 0) return &change.actor;
  if (index > change.other_actors.size()) return nullptr;
  return &change.other_actors[index - 1];
}

bool creates_object(std::uint64_t action) {
  return action == static_cast<std::uint64_t>(crdt::Action::kMakeMap) ||
         action == static_cast<std::uint64_t>(crdt::Action::kMakeList) ||
         action == static_cast<std::uint64_t>(crdt::Action::kMakeText) ||
         action == static_cast<std::uint64_t>(crdt::Action::kMakeTable);
}

// The entries that the changes of `doc` past `since` may have changed: each
// root key they write (an entry id in its canonical text; other root keys
// hold no entry) and the entry of each object they write in, with the
// objects they make noted in `owners`. None when only a full decode is
// right or cheaper: a head of `since` that `doc` lacks (another history),
// more than `limit` changes, a change that does not parse, a root key that
// is an id in another form, or a write in an object `owners` does not know.
std::optional<std::set<crypto::Uuid>> touched_entries(const crdt::Document& doc,
                                                      const std::vector<crdt::ChangeHash>& since,
                                                      std::size_t limit, ObjectOwners& owners) {
  for (const crdt::ChangeHash& head : since) {
    if (!doc.has_change(head)) return std::nullopt;
  }
  const std::vector<std::vector<std::uint8_t>> changes = doc.get_changes_since(since);
  if (changes.size() > limit) return std::nullopt;
  std::set<crypto::Uuid> touched;
  for (const std::vector<std::uint8_t>& bytes : changes) {
    auto parsed = crdt::parse_change(bytes);
    if (!parsed) return std::nullopt;
    const crdt::Change& change = parsed->change;
    for (std::size_t i = 0; i < change.ops.size(); ++i) {
      const crdt::ChangeOp& op = change.ops[i];
      std::optional<crypto::Uuid> owner;
      if (op.obj.counter == 0) {
        if (op.key_is_elem) return std::nullopt;
        const auto id = crypto::Uuid::parse(op.key);
        if (!id) continue;
        if (id->to_string() != op.key) return std::nullopt;
        owner = *id;
      } else {
        const crdt::ActorId* actor = op_actor(change, op.obj.actor);
        if (!actor) return std::nullopt;
        const auto found = owners.find(crdt::ObjId{op.obj.counter, *actor});
        if (found == owners.end()) return std::nullopt;
        owner = found->second;
      }
      touched.insert(*owner);
      if (creates_object(op.action))
        owners.insert_or_assign(crdt::ObjId{change.start_op + i, change.actor}, *owner);
    }
  }
  return touched;
}

std::atomic<std::uint64_t>& full_decodes() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

}  // namespace

std::uint64_t entry_list_full_decodes() { return full_decodes().load(); }

Expected<std::vector<ProcedureEntry>, DocumentError> read_all_entries(const crdt::Document& doc) {
  return read_all_entries_noting(doc, nullptr, nullptr);
}

namespace {

// The entry list of the document, decoded in full only at its first read,
// when its history was replaced, or when what changed cannot be told
// cheaply. After a write made through this store, the cached list is
// brought up to date by re-reading only the entries written, provided
// nothing else changed the document meanwhile (the heads before the write
// are the cached ones, the heads after it are the current ones). After any
// other change (received from a peer, a removal), the changes since the
// cached heads name the entries they touch (their root keys, and the
// entries of the objects they write in, as the cache noted them), and only
// those are read again. Locks: the cache lock is never held together with
// the document's mutex; the noted objects are touched only under the
// document's mutex.
class EntryListCache {
 public:
  using List = ProcedureRecords::List;
  // The cache's own reference: the list handed out as List is never
  // changed; only one that no caller holds any more gives up its entries.
  using Owned = std::shared_ptr<std::vector<ProcedureEntry>>;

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
    // Taken out of the cache, so that when no caller still holds it the
    // entries that stay are moved into the new list rather than copied.
    Owned base;
    std::vector<crdt::ChangeHash> base_heads;
    {
      StoreLock lock(mutex_);
      if (cached_ && cached_->first == heads) return List(cached_->second);
      if (cached_) {
        if (pending_ && pending_->before == cached_->first && pending_->after == heads)
          patch = pending_;
        base_heads = std::move(cached_->first);
        base = std::move(cached_->second);
        cached_.reset();
      }
    }
    Owned fresh;
    {
      DocumentLock lock(handle.state->mutex);
      const crdt::Document& doc = handle.state->state.document;
      heads = doc.heads();
      std::optional<std::vector<ProcedureEntry>> patched;
      // A list with an entry under another text of its id is not in id
      // order: only a full decode orders it.
      const bool may_patch = base && canonical_keys_;
      if (may_patch && patch && patch->after == heads) {
        auto read = patched_list(doc, base, patch->ids, owners_);
        if (!read) return make_unexpected(std::move(read).error());
        patched = std::move(*read);
      }
      if (may_patch && !patched) {
        if (auto touched =
                touched_entries(doc, base_heads, base->size() + kChangesPastEntries, owners_)) {
          auto read = patched_list(doc, base, *touched, owners_);
          if (!read) return make_unexpected(std::move(read).error());
          patched = std::move(*read);
        }
      }
      if (!patched) {
        full_decodes().fetch_add(1);
        owners_.clear();
        auto decoded = read_all_entries_noting(doc, &owners_, &canonical_keys_);
        if (!decoded) return make_unexpected(std::move(decoded).error());
        patched = std::move(*decoded);
      }
      fresh = std::make_shared<std::vector<ProcedureEntry>>(std::move(*patched));
    }
    std::optional<std::pair<std::vector<crdt::ChangeHash>, Owned>> released;
    {
      StoreLock lock(mutex_);
      if (pending_ && pending_->after == heads) pending_.reset();
      released = std::exchange(cached_, std::make_pair(std::move(heads), fresh));
    }
    return List(std::move(fresh));
  }

 private:
  struct Pending {
    std::vector<crdt::ChangeHash> before;
    std::vector<crdt::ChangeHash> after;
    std::set<crypto::Uuid> ids;
  };

  // Past the cached list's length, this many more changes since its heads
  // are still followed change by change; more are decoded in full.
  static constexpr std::size_t kChangesPastEntries = 64;

  // `base` with the entries of `ids` read again from `doc`, in root-key
  // order (the order of the ids' bytes, as of their canonical texts), their
  // objects noted in `owners`; the entries that stay are moved out of
  // `base` when nothing else holds it. None when `base` is not in the order
  // of its ids (an id twice, keys written apart, or a key in another form),
  // which only a full decode orders right.
  static Expected<std::optional<std::vector<ProcedureEntry>>, DocumentError> patched_list(
      const crdt::Document& doc, const Owned& base, const std::set<crypto::Uuid>& ids,
      ObjectOwners& owners) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < base->size(); ++i) {
      const ProcedureEntry& entry = (*base)[i];
      if (i > 0 && !((*base)[i - 1].id < entry.id))
        return std::optional<std::vector<ProcedureEntry>>();
      if (ids.contains(entry.id)) ++seen;
    }
    // In id order, as the set holds them.
    std::vector<ProcedureEntry> reread;
    for (const crypto::Uuid& id : ids) {
      const std::string key = id.to_string();
      auto entry = read_entry_document(doc, key);
      if (!entry) return make_unexpected(std::move(entry).error());
      TAVREL_TRY(note_entry_objects(doc, key, id, owners));
      if (*entry) reread.push_back(std::move(**entry));
    }
    const bool owned = base.use_count() == 1;
    std::vector<ProcedureEntry> out;
    out.reserve(base->size() - seen + reread.size());
    auto next = reread.begin();
    for (ProcedureEntry& entry : *base) {
      if (ids.contains(entry.id)) continue;
      for (; next != reread.end() && next->id < entry.id; ++next) out.push_back(std::move(*next));
      if (owned)
        out.push_back(std::move(entry));
      else
        out.push_back(entry);
    }
    for (; next != reread.end(); ++next) out.push_back(std::move(*next));
    return std::optional<std::vector<ProcedureEntry>>(std::move(out));
  }

  StoreMutex mutex_;
  std::optional<std::pair<std::vector<crdt::ChangeHash>, Owned>> cached_ TAVREL_GUARDED_BY(mutex_);
  std::optional<Pending> pending_ TAVREL_GUARDED_BY(mutex_);
  // The objects of the entries read, for the changes received since, and
  // whether the last full decode found every entry under the canonical text
  // of its id (else only a full decode orders the list); only under the
  // document's mutex.
  ObjectOwners owners_;
  bool canonical_keys_ = true;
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

}  // namespace tavrel::core::procedure_log
