// The document side of peer sync: a received sync message goes to the
// current document when it carries this device's current generation, to a
// staged copy when it carries a newer one (started afresh when newer still),
// and nowhere when older. A complete staged copy replaces the document,
// carrying over this device's edits that the new generation had not seen
// (unless it is a reset). Also the device's sync identity.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "crdt/sync_state.h"
#include "crypto/ed25519.h"
#include "expected/expected.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/document_state.h"
#include "foundation/errors/document_error.h"
#include "foundation/errors/storage_error.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/device_signing_key.h"

namespace tavrel::core {

// A peer generation numbered above this is refused: starting a generation
// after it (plus two for a reset) would pass 2^32-1.
inline constexpr std::uint32_t kMaxPeerGenerationNumber = 0xFFFFFFFFu - 2;

// The result of a received message. Values are frozen.
struct ReceiveOutcome {
  enum class Kind : std::uint8_t {
    // Older than the current generation or the staged copy: nothing applied.
    kStale = 0,
    // Applied to the current document; `changed` when its heads moved.
    kApplied = 1,
    // Applied to the staged copy, still incomplete.
    kStaged = 2,
    // Applied to the staged copy, which was complete and replaced the
    // document.
    kPromoted = 3,
  };
  Kind kind = Kind::kStale;
  bool changed = false;

  friend bool operator==(const ReceiveOutcome&, const ReceiveOutcome&) = default;
};

// Applies `message` (a sync message of the CRDT engine) from a peer on
// generation `peer`, updating `sync_state`; announces a merge when the
// outcome is promoted or applied with a change. Errors: CRDT (a refused
// message; nothing announced), storage, invalid content (a peer generation
// numbered above kMaxPeerGenerationNumber; nothing staged).
// Thread rules: any thread; holds the document's mutex for its work.
Expected<ReceiveOutcome, DocumentError> receive_document_message(
    const DocumentHandle& handle, const DocumentGeneration& peer, crdt::SyncState& sync_state,
    std::span<const std::uint8_t> message);

// The next sync message for a peer on generation `peer`, from the current
// document or the staged copy of that stamp; none when neither matches or
// the peer needs nothing.
std::optional<std::vector<std::uint8_t>> next_sync_message(const DocumentHandle& handle,
                                                           const GenerationStamp& peer,
                                                           crdt::SyncState& sync_state);

// Replaces the document by its staged copy when the copy holds every change
// its generation's heads name; gives whether it did. A failure of the
// carry-over or of the install drops the staged copy from memory only (its
// stored form stays for the next opening). REQUIRES: the mutex is held.
Expected<bool, DocumentError> promote_staged_copy(DocumentState& state);

// The setting that holds the device's 32-byte signing seed (frozen).
inline constexpr std::string_view kSyncIdentitySetting = "sync.identity";

// The device's signing key, from the stored seed; a missing seed or one of
// another length is replaced by 32 new random bytes. Errors: storage (the
// read, the write, or the crypto kind when the random source fails).
Expected<DeviceSigningKey, StorageError> load_sync_identity(const SealedStore& store);

}  // namespace tavrel::core
