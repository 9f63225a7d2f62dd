// The per-peer document sync: for each (document, generation, peer) the
// CRDT sync state, turned into outgoing document messages and fed with the
// peer's; each state is kept as a sealed setting so that a new link or a
// restart resumes where the exchange stopped instead of sending again what
// the peer holds. Also the confirmed heads of each document (the version
// some peer was last found to hold), from which the engine's syncing flag
// is made.
//
// A copy holding changes its store refused sends nothing and stores no sync
// state until they are written (see unsaved_changes.h), so no peer takes
// this device for a holder of what it may lose; a stored state that names
// changes the copy lacks is not trusted (a fresh state is used), so the
// peer sends them again.
//
// Stored (frozen: stored data), values in the record codec:
//   "sync.peer." + document + "." + peer id (32 hex digits)
//       generation number (varint), generation id (8 bytes), the sync
//       state's persisted form (byte string)
//   "sync.confirmed." + document
//       generation number, generation id, then as a byte string: a count
//       and that many byte strings of 32-byte change hashes
//
// Thread rules: the engine task only; each document is read and changed
// under its own mutex, held for one read, one apply or one message.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "crdt/ids.h"
#include "crdt/sync_state.h"
#include "foundation/documents/document_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/link/link_event.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

// FROZEN: the setting-key prefixes of the records above; a re-keying of the
// store deletes the settings under them instead of carrying them over.
inline constexpr std::string_view kSyncPeerKeyPrefix = "sync.peer.";
inline constexpr std::string_view kSyncConfirmedKeyPrefix = "sync.confirmed.";

// After this many messages of one document from one peer refused in a row,
// that document's exchange with the peer waits for a change here or a new
// link instead of answering the same refused changes again and again.
inline constexpr int kMaxRefusedMessagesInARow = 3;

class DocumentSync {
 public:
  DocumentSync(std::shared_ptr<const DocumentRegistry> registry, SealedStore store);

  // The registered documents' names, sorted in byte order.
  std::vector<std::string> document_names() const;

  // Forgets the cached states of `peer` (they are read again from the
  // store) and gives the next message of every document.
  std::vector<LinkSend> start_peer_sync(const ids::DeviceId& peer);
  // The next message of each named document that has one, in order;
  // unknown names are skipped.
  std::vector<LinkSend> document_messages_for_peer(const ids::DeviceId& peer,
                                                   const std::vector<std::string>& names);
  // Applies a message of `peer`; gives the answer to send back, if any
  // (none once kMaxRefusedMessagesInARow of the document's were refused).
  std::optional<LinkSend> receive_peer_document_message(const ids::DeviceId& peer,
                                                        LinkDocumentMessage message);
  // Whether `peer` holds every change of every document.
  bool peer_in_sync_everywhere(const ids::DeviceId& peer);
  // Whether some document has changes no peer was found to hold.
  bool has_unconfirmed_changes();
  // Drops every cached state of `peer` (its link ended).
  void drop_peer(const ids::DeviceId& peer);

 private:
  using StateKey = std::tuple<std::string, GenerationStamp, ids::DeviceId>;
  using GenerationKey = std::pair<std::string, GenerationStamp>;

  crdt::SyncState& state_for(const std::string& name, const GenerationStamp& stamp,
                             const ids::DeviceId& peer);
  // Whether the copy holds unsaved changes; if so, notes that the state of
  // `key` owes its peer a message.
  bool hold_back(const DocumentHandle& document, const StateKey& key);
  // A state that owed its peer a message sends one at the next chance,
  // whatever it saw meanwhile.
  void release_held_back(const StateKey& key, crdt::SyncState& state);
  std::optional<LinkSend> next_document_message(const ids::DeviceId& peer,
                                                const DocumentHandle& document);
  bool peer_in_sync(const DocumentHandle& document, const ids::DeviceId& peer);
  const std::optional<std::vector<crdt::ChangeHash>>& confirmed_heads(const std::string& name,
                                                                      const GenerationStamp& stamp);
  void confirm_heads(const DocumentHandle& document);

  std::shared_ptr<const DocumentRegistry> registry_;
  SealedStore store_;
  std::map<StateKey, crdt::SyncState> peer_states_;
  // States whose message was held back while their copy held unsaved
  // changes. The sync state may meanwhile have taken a message of the peer
  // that showed our heads for sent (it names them as its own), and would
  // then never announce them.
  std::set<StateKey> held_back_;
  std::map<GenerationKey, std::optional<std::vector<crdt::ChangeHash>>> confirmed_cache_;
  // Per document and peer, how many of its messages were refused in a row.
  std::map<std::pair<std::string, ids::DeviceId>, int> refused_;
};

}  // namespace tavrel::core
