// Generations of a document: opening a document with its generation and
// staged copy, and starting a new generation here, either emptied (reset)
// or with the same content and no history (rebuild). The stored full save
// and the generation setting always change together, in one write
// transaction that also clears the chunks and any stored staged copy.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "crdt/document.h"
#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/document_state.h"
#include "foundation/errors/document_error.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// A rebuild copies and commits at most this many root keys per change.
inline constexpr std::size_t kRebuildBatchKeys = 500;

// The state of document `name`: its content, its current generation (the
// first one when none is stored or the stored bytes do not decode) and a
// staged copy when a stored one is newer than the current generation; a
// staged copy that is already complete is promoted now. Errors: storage
// and CRDT failures of the loads, those of the promotion.
Expected<DocumentState, DocumentError> open_document(std::string_view name, SealedStore store,
                                                     const crdt::ActorId& actor);

// Starts the next generation with `doc`: number one above the larger of
// the current and staged numbers (two above for a reset), the current stamp
// with every actor's highest sequence number pushed onto the history
// (newest first, at most 8), and the heads of `doc`; then installs it. An
// actor of `forks` is listed twice, with its shared number (or its highest,
// when lower). Errors: invalid content when the number would pass 2^32-1
// (nothing is written); those of install_generation. REQUIRES: the mutex is
// held.
Expected<void, DocumentError> advance_generation(DocumentState& state, crdt::Document doc,
                                                 const std::array<std::uint8_t, 8>& id, bool reset,
                                                 std::span<const ForkedActor> forks = {});

// Writes `doc` as the full save under `generation`, removes the chunks and
// the stored staged copy, then swaps both in and drops any staged copy.
// Errors: storage (memory is left as it was). REQUIRES: the mutex is held.
Expected<void, DocumentError> install_generation(DocumentState& state, crdt::Document doc,
                                                 DocumentGeneration generation);

// Replaces the document by an empty one under a new generation and
// announces a rebuild. Errors: crypto (no random id; nothing changes),
// those of advance_generation.
Expected<void, DocumentError> reset_document(const DocumentHandle& handle);

// Rewrites the document without its history under a new generation: root
// values of other actors are copied under a temporary 8-byte actor (the new
// generation's id), this device's (those of any of its sessions) under the
// current session's actor, committing after every kRebuildBatchKeys keys;
// then announces a rebuild. Errors: crypto, the copy's CRDT error (nothing
// written), those of advance_generation.
Expected<void, DocumentError> rebuild_document(const DocumentHandle& handle);

// The rebuild without the lock and the announcement, the values of `forks`'
// actors taken as this device's, and those actors marked as forked in the
// new generation's history. REQUIRES: the mutex is held.
Expected<void, DocumentError> rebuild_document_locked(DocumentState& state,
                                                      std::span<const ForkedActor> forks);

}  // namespace tavrel::core
