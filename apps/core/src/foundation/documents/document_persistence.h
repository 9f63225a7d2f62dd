// Persistence of one named document in the sealed store: a sealed full save
// in `documents` followed by at most 63 sealed incremental saves ("chunks")
// in `document_chunks`; the write that makes the 64th chunk stores a full
// save instead, which drops the chunks in the same transaction. Also the
// announcement of a change on the session's change channel.
#pragma once

#include <cstdint>
#include <string_view>

#include "crdt/document.h"
#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/documents/document_change.h"
#include "foundation/documents/document_handle.h"
#include "foundation/errors/document_error.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// Past this many chunks a write stores a full save instead.
inline constexpr std::uint64_t kMaxDocumentChunks = 63;

// The document named `name` built from its sealed full save and its chunks
// in chunk order (an empty document when neither exists), with `actor` as
// its actor; its saved point is everything loaded. Errors: storage (the
// read or unsealing), CRDT (a save or chunk the engine refuses; nothing is
// repaired or skipped and no partial document is returned).
Expected<crdt::Document, DocumentError> load_document(const SealedStore& store,
                                                      std::string_view name, crdt::ActorId actor);

// Writes the changes of `doc` since its saved point as the next chunk of
// `name` (nothing when there are none), and a full save instead of the
// chunks when the chunk count passes kMaxDocumentChunks. `snapshot_due` is
// the document's flag: when set (an earlier write failed after the saved
// point had moved) the whole document is written as a full save, so every
// committed change reaches the file; it is set on any failure and cleared
// by a successful full save. Errors: storage. The caller holds the
// document's mutex.
Expected<void, DocumentError> persist_document_changes(const SealedStore& store,
                                                       std::string_view name, crdt::Document& doc,
                                                       bool& snapshot_due);

// Sends (the handle's name, `kind`) on the change channel. Never fails; with
// no receiver the item is dropped. Call it after releasing the mutex.
void announce_document_change(const DocumentHandle& handle, ChangeKind kind);

}  // namespace tavrel::core
