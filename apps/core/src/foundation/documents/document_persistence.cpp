#include "foundation/documents/document_persistence.h"

#include <utility>

#include "foundation/crdt/crdt_failure.h"

namespace tavrel::core {

Expected<crdt::Document, DocumentError> load_document(const SealedStore& store,
                                                      std::string_view name, crdt::ActorId actor) {
  auto stored = load_sealed_document(store, name);
  if (!stored) return make_unexpected(DocumentError::storage(std::move(stored).error()));

  std::optional<crdt::Document> doc;
  if (stored->snapshot) {
    auto loaded = crdt::Document::load(*stored->snapshot, actor);
    if (!loaded) return make_unexpected(document_error_from_crdt(loaded.error()));
    doc.emplace(std::move(*loaded));
  } else {
    doc.emplace(actor);
  }
  for (const Bytes& chunk : stored->chunks) {
    auto applied = doc->load_incremental(chunk);
    if (!applied) return make_unexpected(document_error_from_crdt(applied.error()));
  }
  auto set = doc->set_actor(std::move(actor));
  if (!set) return make_unexpected(document_error_from_crdt(set.error()));
  // Moves the saved point past everything just loaded, so the next write
  // holds only new changes.
  (void)doc->save_incremental();
  return std::move(*doc);
}

Expected<void, DocumentError> persist_document_changes(const SealedStore& store,
                                                       std::string_view name, crdt::Document& doc,
                                                       bool& snapshot_due) {
  Bytes chunk = doc.save_incremental();
  if (snapshot_due) {
    // An earlier write lost its changes after the saved point moved past
    // them: only a full save brings the file level with memory again.
    const Bytes full = doc.save();
    auto stored = store_document_snapshot(store, name, full);
    if (!stored) return make_unexpected(DocumentError::storage(std::move(stored).error()));
    snapshot_due = false;
    return {};
  }
  if (chunk.empty()) return {};

  auto count = append_document_chunk(store, name, chunk);
  if (!count) {
    snapshot_due = true;
    return make_unexpected(DocumentError::storage(std::move(count).error()));
  }
  if (*count > kMaxDocumentChunks) {
    // The appended chunk already holds the changes; a failed full save
    // loses nothing and is tried again by the next write.
    const Bytes full = doc.save();
    auto stored = store_document_snapshot(store, name, full);
    if (!stored) return make_unexpected(DocumentError::storage(std::move(stored).error()));
  }
  return {};
}

void announce_document_change(const DocumentHandle& handle, ChangeKind kind) {
  handle.changes.send(DocumentChange{handle.name, kind});
}

}  // namespace tavrel::core
