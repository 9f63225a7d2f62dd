#include "foundation/documents/document_persistence.h"

#include <optional>
#include <utility>

#include "foundation/crdt/crdt_failure.h"

namespace tavrel::core {

Expected<crdt::Document, DocumentError> document_from_stored(const StoredDocument& stored,
                                                             crdt::ActorId actor) {
  std::optional<crdt::Document> doc;
  if (stored.snapshot) {
    auto loaded = crdt::Document::load(*stored.snapshot, actor);
    if (!loaded) return make_unexpected(document_error_from_crdt(loaded.error()));
    doc.emplace(std::move(*loaded));
  } else {
    doc.emplace(actor);
  }
  for (const Bytes& chunk : stored.chunks) {
    auto applied = doc->load_incremental(chunk);
    if (!applied) return make_unexpected(document_error_from_crdt(applied.error()));
  }
  auto set = doc->set_actor(std::move(actor));
  if (!set) return make_unexpected(document_error_from_crdt(set.error()));
  return std::move(*doc);
}

Expected<crdt::Document, DocumentError> load_document(const SealedStore& store,
                                                      std::string_view name, crdt::ActorId actor) {
  auto stored = load_sealed_document(store, name);
  if (!stored) return make_unexpected(DocumentError::storage(std::move(stored).error()));
  auto doc = document_from_stored(*stored, std::move(actor));
  if (!doc) return make_unexpected(std::move(doc).error());
  // Moves the saved point past everything just loaded, so the next write
  // holds only new changes.
  (void)doc->save_incremental();
  return doc;
}

namespace {

// Stores the whole of `doc` in place of its chunks (the saved point moves
// to its heads); a failure sets `snapshot_due`.
Expected<void, DocumentError> store_full_save(const SealedStore& store, std::string_view name,
                                              crdt::Document& doc, bool& snapshot_due) {
  const Bytes full = doc.save();
  auto stored = store_document_snapshot(store, name, full);
  if (!stored) {
    snapshot_due = true;
    return make_unexpected(DocumentError::storage(std::move(stored).error()));
  }
  snapshot_due = false;
  return {};
}

}  // namespace

Expected<void, DocumentError> persist_document_changes(const SealedStore& store,
                                                       std::string_view name, crdt::Document& doc,
                                                       bool& snapshot_due,
                                                       BackgroundSave& background) {
  Bytes chunk = doc.save_incremental();
  if (snapshot_due) {
    // An earlier write lost its changes after the saved point moved past
    // them: only a full save brings the file level with memory again. A
    // worker still running is then stale; its save will be left out.
    return store_full_save(store, name, doc, snapshot_due);
  }
  if (chunk.empty()) return {};

  std::optional<PreparedSave> prepared = background.take_finished();
  // A worker at work, or one that has just handed in its save (which may
  // cover fewer chunks than now lie past it), never holds the write back.
  const bool worker = prepared || background.pending();
  auto written = write_document_chunk(store, name, chunk, prepared ? &*prepared : nullptr,
                                      worker ? kMaxDocumentChunksWithWorker : kMaxDocumentChunks);
  if (written && written->full && !worker && background.due(written->chunks)) {
    // Chunks past the cap that an earlier session's worker did not get to
    // replace: the chunk goes in, and a worker starts below.
    written = write_document_chunk(store, name, chunk, nullptr, kMaxDocumentChunksWithWorker);
  }
  if (written && written->full && background.pending()) {
    // Even the worker's bound is reached: its save has to come first.
    count_background_save(BackgroundSaveEvent::kWaited);
    prepared = background.wait();
    if (prepared)
      written = write_document_chunk(store, name, chunk, &*prepared, kMaxDocumentChunksWithWorker);
  }
  if (!written) {
    snapshot_due = true;
    return make_unexpected(DocumentError::storage(std::move(written).error()));
  }
  if (prepared) {
    count_background_save(written->replaced ? BackgroundSaveEvent::kCommitted
                                            : BackgroundSaveEvent::kStale);
  }
  if (written->full) {
    // No usable save from a worker: the whole document goes in instead of
    // the chunk, which is never stored past the bound in force.
    count_background_save(BackgroundSaveEvent::kBuiltInLine);
    return store_full_save(store, name, doc, snapshot_due);
  }
  if (background.due(written->chunks)) {
    // Memory is the stored state now: the snapshot stands for the save and
    // every chunk up to the one just written.
    auto snapshot = doc.snapshot();
    if (snapshot)
      background.start(store.clone(), std::string(name), std::move(*snapshot),
                       StoredChunk{written->chunk, std::move(written->sealed_chunk)});
  }
  return {};
}

void announce_document_change(const DocumentHandle& handle, ChangeKind kind) {
  handle.changes.send(DocumentChange{handle.name, kind});
}

}  // namespace tavrel::core
