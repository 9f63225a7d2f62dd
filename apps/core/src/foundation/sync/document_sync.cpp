#include "foundation/sync/document_sync.h"

#include <utility>

#include "crdt/sync_message.h"
#include "foundation/documents/received_changes.h"
#include "foundation/documents/unsaved_changes.h"
#include "foundation/storage/record_codec.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

std::string peer_state_key(const std::string& name, const ids::DeviceId& peer) {
  return std::string(kSyncPeerKeyPrefix) + name + "." + ids::device_id_to_hex(peer);
}

std::string confirmed_key(const std::string& name) {
  return std::string(kSyncConfirmedKeyPrefix) + name;
}

// A value tagged with the generation it was written under; a failed write
// is the caller's to ignore.
void put_generation_tagged_setting(const SealedStore& store, const std::string& key,
                                   const GenerationStamp& stamp, ByteView payload) {
  RecordWriter out;
  out.write_varint(stamp.number);
  out.write_bytes8(stamp.id);
  out.write_byte_string(payload);
  (void)put_sealed_setting(store, key, out.bytes());
}

// The payload stored under `key` for `stamp`; none when absent, unreadable,
// undecodable or written under another generation.
std::optional<Bytes> get_generation_tagged_setting(const SealedStore& store, const std::string& key,
                                                   const GenerationStamp& stamp) {
  auto stored = get_sealed_setting(store, key);
  if (!stored || !*stored) return std::nullopt;
  RecordReader in(**stored);
  auto number = in.read_varint32();
  if (!number || *number != stamp.number) return std::nullopt;
  auto id = in.read_fixed<8>();
  if (!id || *id != stamp.id) return std::nullopt;
  auto payload = in.read_byte_vec();
  if (!payload) return std::nullopt;
  return std::move(*payload);
}

struct Snapshot {
  GenerationStamp stamp;
  std::vector<crdt::ChangeHash> heads;
  bool staged = false;
};

Snapshot snapshot_of(const DocumentHandle& document) {
  GuardedDocument& guarded = *document.state;
  DocumentLock lock(guarded.mutex);
  return Snapshot{guarded.state.generation.stamp, guarded.state.document.heads(),
                  guarded.state.staged.has_value()};
}

// Whether the copy of generation `stamp` holds changes its store refused;
// nothing is sent from it, nor its sync state stored, until they are
// written.
bool copy_unsaved(const DocumentHandle& document, const GenerationStamp& stamp) {
  GuardedDocument& guarded = *document.state;
  DocumentLock lock(guarded.mutex);
  return copy_holds_unsaved_changes(guarded.state, stamp);
}

// Whether the copy of generation `stamp` holds every change of `hashes`. A
// stored state that names changes the copy lacks (written while they were
// held in memory only, before a restart lost them) would have the peer send
// nothing of them again: it is not trusted.
bool copy_holds_all(const DocumentHandle& document, const GenerationStamp& stamp,
                    const std::vector<crdt::ChangeHash>& hashes) {
  GuardedDocument& guarded = *document.state;
  DocumentLock lock(guarded.mutex);
  const crdt::Document* copy = nullptr;
  if (stamp == guarded.state.generation.stamp) {
    copy = &guarded.state.document;
  } else if (guarded.state.staged && stamp == guarded.state.staged->generation.stamp) {
    copy = &guarded.state.staged->document;
  }
  if (copy == nullptr) return false;
  for (const crdt::ChangeHash& hash : hashes) {
    if (!copy->has_change(hash)) return false;
  }
  return true;
}

}  // namespace

DocumentSync::DocumentSync(std::shared_ptr<const DocumentRegistry> registry, SealedStore store)
    : registry_(std::move(registry)), store_(std::move(store)) {}

std::vector<std::string> DocumentSync::document_names() const {
  std::vector<std::string> names;
  for (const auto& [name, handle] : registry_->documents) names.push_back(name);
  return names;
}

crdt::SyncState& DocumentSync::state_for(const std::string& name, const GenerationStamp& stamp,
                                         const ids::DeviceId& peer) {
  StateKey key{name, stamp, peer};
  auto found = peer_states_.find(key);
  if (found != peer_states_.end()) return found->second;
  crdt::SyncState state;
  if (auto stored = get_generation_tagged_setting(store_, peer_state_key(name, peer), stamp)) {
    auto decoded = crdt::decode_sync_state(*stored);
    auto document = registry_->documents.find(name);
    if (decoded && document != registry_->documents.end() &&
        copy_holds_all(document->second, stamp, decoded->shared_heads)) {
      state = std::move(*decoded);
    }
  }
  return peer_states_.emplace(std::move(key), std::move(state)).first->second;
}

std::optional<LinkSend> DocumentSync::next_document_message(const ids::DeviceId& peer,
                                                            const DocumentHandle& document) {
  DocumentGeneration generation;
  {
    GuardedDocument& guarded = *document.state;
    DocumentLock lock(guarded.mutex);
    generation = guarded.state.generation;
  }
  const StateKey key{document.name, generation.stamp, peer};
  if (hold_back(document, key)) return std::nullopt;
  crdt::SyncState& state = state_for(document.name, generation.stamp, peer);
  release_held_back(key, state);
  auto message = next_sync_message(document, generation.stamp, state);
  if (!message) return std::nullopt;
  put_generation_tagged_setting(store_, peer_state_key(document.name, peer), generation.stamp,
                                crdt::encode_sync_state(state));
  return LinkSend{document.name, std::move(generation), std::move(*message)};
}

std::vector<LinkSend> DocumentSync::start_peer_sync(const ids::DeviceId& peer) {
  drop_peer(peer);
  return document_messages_for_peer(peer, document_names());
}

std::vector<LinkSend> DocumentSync::document_messages_for_peer(
    const ids::DeviceId& peer, const std::vector<std::string>& names) {
  std::vector<LinkSend> out;
  for (const std::string& name : names) {
    auto document = registry_->documents.find(name);
    if (document == registry_->documents.end()) continue;
    if (auto message = next_document_message(peer, document->second)) {
      out.push_back(std::move(*message));
    }
  }
  return out;
}

std::optional<LinkSend> DocumentSync::receive_peer_document_message(const ids::DeviceId& peer,
                                                                    LinkDocumentMessage message) {
  auto found = registry_->documents.find(message.document);
  if (found == registry_->documents.end()) return std::nullopt;
  const DocumentHandle& document = found->second;
  if (!crdt::decode_sync_message(message.payload)) return std::nullopt;
  const GenerationStamp stamp = message.generation.stamp;
  crdt::SyncState& state = state_for(document.name, stamp, peer);
  auto outcome = receive_document_message(document, message.generation, state, message.payload);
  // A store that refused the write is this device's to mend (below); a
  // message refused for what it carries counts towards the limit.
  const auto refused_key = std::make_pair(document.name, peer);
  if (!outcome && outcome.error().kind() == DocumentError::Kind::kStorage) {
    note_unannounced_merge(document);
  } else if (!outcome) {
    if (++refused_[refused_key] >= kMaxRefusedMessagesInARow) return std::nullopt;
  } else {
    refused_.erase(refused_key);
  }
  if (outcome && outcome->kind == ReceiveOutcome::Kind::kStale) {
    peer_states_.erase(StateKey{document.name, stamp, peer});
    return next_document_message(peer, document);
  }
  // An error while applying does not keep the answer back, unless the copy
  // now holds changes its store refused: the answer would announce them.
  const StateKey key{document.name, stamp, peer};
  if (hold_back(document, key)) return std::nullopt;
  release_held_back(key, state);
  std::optional<LinkSend> reply;
  if (auto answer = next_sync_message(document, stamp, state)) {
    reply = LinkSend{document.name, message.generation, std::move(*answer)};
  }
  put_generation_tagged_setting(store_, peer_state_key(document.name, peer), stamp,
                                crdt::encode_sync_state(state));
  if (peer_in_sync(document, peer)) confirm_heads(document);
  return reply;
}

bool DocumentSync::peer_in_sync(const DocumentHandle& document, const ids::DeviceId& peer) {
  const Snapshot now = snapshot_of(document);
  if (now.staged) return false;
  auto found = peer_states_.find(StateKey{document.name, now.stamp, peer});
  if (found == peer_states_.end() || !found->second.knows_their_heads()) return false;
  return found->second.last_announced_heads() == now.heads;
}

bool DocumentSync::peer_in_sync_everywhere(const ids::DeviceId& peer) {
  for (const auto& [name, document] : registry_->documents) {
    if (!peer_in_sync(document, peer)) return false;
  }
  return true;
}

const std::optional<std::vector<crdt::ChangeHash>>& DocumentSync::confirmed_heads(
    const std::string& name, const GenerationStamp& stamp) {
  GenerationKey key{name, stamp};
  auto found = confirmed_cache_.find(key);
  if (found != confirmed_cache_.end()) return found->second;
  std::optional<std::vector<crdt::ChangeHash>> heads;
  if (auto payload = get_generation_tagged_setting(store_, confirmed_key(name), stamp)) {
    RecordReader in(*payload);
    if (auto count = in.read_count()) {
      std::vector<crdt::ChangeHash> read;
      bool whole = true;
      for (std::uint64_t i = 0; i < *count && whole; ++i) {
        auto item = in.read_byte_vec();
        if (!item) {
          whole = false;
        } else if (item->size() == crdt::ChangeHash{}.size()) {
          crdt::ChangeHash hash{};
          std::copy(item->begin(), item->end(), hash.begin());
          read.push_back(hash);
        }
      }
      if (whole) heads = std::move(read);
    }
  }
  return confirmed_cache_.emplace(std::move(key), std::move(heads)).first->second;
}

void DocumentSync::confirm_heads(const DocumentHandle& document) {
  const Snapshot now = snapshot_of(document);
  const auto& known = confirmed_heads(document.name, now.stamp);
  if (known && *known == now.heads) return;
  RecordWriter list;
  list.write_varint(now.heads.size());
  for (const crdt::ChangeHash& head : now.heads) list.write_byte_string(head);
  RecordWriter out;
  out.write_varint(now.stamp.number);
  out.write_bytes8(now.stamp.id);
  out.write_byte_string(list.bytes());
  if (!put_sealed_setting(store_, confirmed_key(document.name), out.bytes())) return;
  confirmed_cache_[GenerationKey{document.name, now.stamp}] = now.heads;
}

bool DocumentSync::has_unconfirmed_changes() {
  for (const auto& [name, document] : registry_->documents) {
    const Snapshot now = snapshot_of(document);
    if (now.stamp.number == 0 && now.heads.empty()) continue;
    const auto& known = confirmed_heads(name, now.stamp);
    if (!known || *known != now.heads) return true;
  }
  return false;
}

bool DocumentSync::hold_back(const DocumentHandle& document, const StateKey& key) {
  if (!copy_unsaved(document, std::get<1>(key))) return false;
  held_back_.insert(key);
  return true;
}

void DocumentSync::release_held_back(const StateKey& key, crdt::SyncState& state) {
  if (held_back_.erase(key) != 0) state.have_responded = false;
}

void DocumentSync::drop_peer(const ids::DeviceId& peer) {
  std::erase_if(peer_states_, [&](const auto& entry) { return std::get<2>(entry.first) == peer; });
  std::erase_if(refused_, [&](const auto& entry) { return entry.first.second == peer; });
  std::erase_if(held_back_, [&](const StateKey& key) { return std::get<2>(key) == peer; });
}

}  // namespace tavrel::core
