// Persistence of one named document in the sealed store: a sealed full save
// in `documents` followed by sealed incremental saves ("chunks") in
// `document_chunks`. From kBackgroundSaveStart chunks on, a worker builds
// the full save of the stored state off the edit's path, and the next chunk
// write stores it and deletes the chunks it covers in the same commit. The
// cap of kMaxDocumentChunks chunks, which bounds what a load applies, holds
// while no worker is at work: a write that would pass it stores a full save
// of memory instead of its chunk. While a worker runs (or has just handed in
// its save) the write stores its chunk all the same, up to
// kMaxDocumentChunksWithWorker, and only there waits for the worker. Also
// the announcement of a change on the session's change channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "crdt/document.h"
#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/documents/background_save.h"
#include "foundation/documents/document_change.h"
#include "foundation/documents/document_handle.h"
#include "foundation/errors/document_error.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// Past this many chunks a write with no worker at work stores a full save
// instead.
inline constexpr std::uint64_t kMaxDocumentChunks = 63;
// The most chunks a write stores while a worker builds the full save: above
// what edits saved back to back, with no pause, add while the worker saves a
// logbook of years (a few seconds), so it is reached only by a worker that
// does not end; the write then waits for it. A load applies at most this
// many chunks.
inline constexpr std::uint64_t kMaxDocumentChunksWithWorker = 8192;

// The document named `name` built from its sealed full save and its chunks
// in chunk order (an empty document when neither exists), with `actor` as
// its actor; its saved point is everything loaded. Errors: storage (the
// read or unsealing), CRDT (a save or chunk the engine refuses; nothing is
// repaired or skipped and no partial document is returned).
Expected<crdt::Document, DocumentError> load_document(const SealedStore& store,
                                                      std::string_view name, crdt::ActorId actor);

// The document of a stored state: its full save (or an empty document)
// followed by its chunks in order, with `actor` as its actor. Errors: CRDT
// (nothing partial is returned).
Expected<crdt::Document, DocumentError> document_from_stored(const StoredDocument& stored,
                                                             crdt::ActorId actor);

// Writes the changes of `doc` since its saved point as the next chunk of
// `name` (nothing when there are none), committing with it the full save
// `background` finished, if any, and starting `background` once the chunks
// reach kBackgroundSaveStart. When the chunk would pass kMaxDocumentChunks
// with no worker at work, a worker is started if one is due (chunks an
// earlier session left past the cap) and the chunk stored; otherwise a full
// save of `doc` is stored instead of the chunk. With a worker at work the
// chunk is stored without waiting up to kMaxDocumentChunksWithWorker; past
// that the write waits for the worker, and without a usable save from it
// stores a full save of `doc`. `snapshot_due` is the
// document's flag: when set (an earlier write failed after the saved point
// had moved) the whole document is written as a full save, so every
// committed change reaches the file; it is set on any failure and cleared
// by a successful full save. Errors: storage. The caller holds the
// document's mutex.
Expected<void, DocumentError> persist_document_changes(const SealedStore& store,
                                                       std::string_view name, crdt::Document& doc,
                                                       bool& snapshot_due,
                                                       BackgroundSave& background);

// Sends (the handle's name, `kind`) on the change channel. Never fails; with
// no receiver the item is dropped. Call it after releasing the mutex.
void announce_document_change(const DocumentHandle& handle, ChangeKind kind);

}  // namespace tavrel::core
