#include "foundation/documents/received_changes.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "crdt/sync.h"
#include "crdt/sync_message.h"
#include "crypto/random.h"
#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/device_actors.h"
#include "foundation/documents/document_generations.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/edit_document.h"
#include "foundation/documents/local_edit_keys.h"

namespace tavrel::core {

namespace {

// The operation counters of the changes to carry into a new generation:
// those of this device's sessions (actors sharing `own`'s device prefix) and
// of the actors the new generation marks as forked, that it did not see.
// For each such actor: every change when the history has no entry for the
// replaced generation (or the entry no pair for the actor), otherwise those
// numbered above the entry's.
std::vector<OpCounterRange> unseen_ranges(const DocumentState& state,
                                          const DocumentGeneration& incoming,
                                          const crdt::ActorId& own) {
  const GenerationHistoryEntry* entry = nullptr;
  for (const GenerationHistoryEntry& candidate : incoming.history) {
    if (candidate.stamp != state.generation.stamp) continue;
    entry = &candidate;
    break;
  }
  std::map<crdt::ActorId, std::uint64_t> seen;
  std::vector<crdt::ActorId> forked;
  if (entry) {
    for (const auto& [who, seq] : entry->seen) seen[who] = seq;
    forked = forked_actors(*entry);
  }
  std::vector<OpCounterRange> ranges;
  for (const crdt::ChangeMeta& change : state.document.get_changes()) {
    if (!is_own_actor(change.actor, own) &&
        std::find(forked.begin(), forked.end(), change.actor) == forked.end())
      continue;
    auto found = seen.find(change.actor);
    if (found != seen.end() && change.seq <= found->second) continue;
    if (change.max_op < change.start_op) continue;  // a change without operations
    ranges.push_back(OpCounterRange{change.actor, change.start_op, change.max_op});
  }
  return ranges;
}

// What a message the document refused says of forked histories: the actors
// under which it carries a change other than the one `doc` holds under the
// same actor and sequence number, each with the last number the two
// histories share, and the two changes of the first such conflict (least
// actor, then least number). No forks when the message does not decode or
// forks nothing.
struct MessageForks {
  std::vector<ForkedActor> forks;
  crdt::ChangeHash theirs{};
  crdt::ChangeHash ours{};
};

MessageForks forks_in_message(const crdt::Document& doc, std::span<const std::uint8_t> message) {
  MessageForks out;
  auto decoded = crdt::decode_sync_message(message);
  if (!decoded) return out;
  std::vector<std::uint8_t> chunks;
  for (const std::vector<std::uint8_t>& entry : decoded->changes)
    chunks.insert(chunks.end(), entry.begin(), entry.end());
  const crdt::Document::ConflictingChange* first = nullptr;
  const auto conflicts = doc.conflicting_changes(chunks);
  for (const crdt::Document::ConflictingChange& conflict : conflicts) {
    auto fork = std::find_if(out.forks.begin(), out.forks.end(),
                             [&](const ForkedActor& f) { return f.actor == conflict.actor; });
    if (fork == out.forks.end())
      out.forks.push_back(ForkedActor{conflict.actor, conflict.seq - 1});
    else
      fork->shared_seq = std::min(fork->shared_seq, conflict.seq - 1);
    if (!first || std::tie(conflict.actor, conflict.seq) < std::tie(first->actor, first->seq))
      first = &conflict;
  }
  if (first) {
    out.theirs = first->theirs;
    out.ours = first->ours;
  }
  return out;
}

// Whether any character of text `text` was inserted by an unseen edit.
Expected<bool, DocumentError> text_edited_in(const crdt::Document& doc, const crdt::ObjId& text,
                                             std::span<const OpCounterRange> ranges) {
  auto length = doc.length(text);
  if (!length) return make_unexpected(document_error_from_crdt(length.error()));
  for (std::size_t i = 0; i < *length; ++i) {
    auto element = doc.get(text, i);
    if (!element) return make_unexpected(document_error_from_crdt(element.error()));
    if (*element && op_in_ranges((*element)->id, ranges)) return true;
  }
  return false;
}

// Carries the unseen edits of `ranges` from `current` into `staged`: root
// keys whose value it put or created whole, and inside the records that
// already existed, each field it wrote (texts through the typed text write,
// so the sender's own edits of the record's other fields stay).
Expected<void, DocumentError> carry_over_local_edits(const crdt::Document& current,
                                                     crdt::Document& staged,
                                                     std::span<const OpCounterRange> ranges) {
  auto keys = current.keys(crdt::ObjId::root());
  if (!keys) return make_unexpected(document_error_from_crdt(keys.error()));
  const std::vector<std::string> whole = local_edit_keys(*keys, current, ranges);

  crdt::Document& dest = staged;
  // The staged document's open transaction, committed after every
  // kRebuildBatchKeys carried items.
  std::optional<crdt::Transaction> holder;
  std::size_t in_batch = 0;
  auto tx = [&]() -> crdt::Transaction& {
    if (!holder) holder.emplace(dest.transaction());
    return *holder;
  };
  auto count_one = [&] {
    if (++in_batch < kRebuildBatchKeys) return;
    (void)holder->commit(change_time_ms());
    holder.reset();
    in_batch = 0;
  };

  std::size_t next_whole = 0;
  for (const std::string& key : *keys) {
    if (next_whole < whole.size() && whole[next_whole] == key) {
      ++next_whole;
      TAVREL_TRY(copy_doc_value(current, crdt::ObjId::root(), tx(), crdt::ObjId::root(),
                                DocPlace(std::string_view(key))));
      count_one();
      continue;
    }
    auto record = read_doc_map(current, crdt::ObjId::root(), key);
    if (!record) return make_unexpected(std::move(record).error());
    if (!*record) continue;
    auto fields = current.keys(**record);
    if (!fields) return make_unexpected(document_error_from_crdt(fields.error()));
    for (const std::string& field : *fields) {
      auto value = current.get(**record, field);
      if (!value) return make_unexpected(document_error_from_crdt(value.error()));
      if (!*value) continue;
      const bool is_text = (*value)->is_object && (*value)->obj_type == crdt::ObjType::kText;
      bool carry = op_in_ranges((*value)->id, ranges);
      if (!carry && is_text) {
        auto edited = text_edited_in(current, (*value)->id, ranges);
        if (!edited) return make_unexpected(std::move(edited).error());
        carry = *edited;
      }
      if (!carry) continue;
      // The staged record's map, made only when the staged copy has none.
      auto target = read_doc_map(dest, crdt::ObjId::root(), key);
      if (!target) return make_unexpected(std::move(target).error());
      crdt::ObjId map;
      if (*target) {
        map = **target;
      } else {
        auto made = create_doc_object(tx(), crdt::ObjId::root(), DocPlace(std::string_view(key)),
                                      crdt::ObjType::kMap);
        if (!made) return make_unexpected(std::move(made).error());
        map = std::move(*made);
      }
      if (is_text) {
        auto content = current.text((*value)->id);
        if (!content) return make_unexpected(document_error_from_crdt(content.error()));
        TAVREL_TRY(write_doc_text(dest, tx(), map, field, *content));
      } else {
        TAVREL_TRY(copy_doc_value(current, **record, tx(), map, DocPlace(std::string_view(field))));
      }
      count_one();
    }
  }
  if (holder) (void)holder->commit(change_time_ms());
  return {};
}

}  // namespace

Expected<bool, DocumentError> promote_staged_copy(DocumentState& state) {
  if (!state.staged) return false;
  for (const crdt::ChangeHash& head : state.staged->generation.heads)
    if (!state.staged->document.has_change(head)) return false;

  StagedCopy staged = std::move(*state.staged);
  state.staged.reset();
  if (!staged.generation.reset) {
    const std::vector<OpCounterRange> ranges =
        unseen_ranges(state, staged.generation, state.document.actor());
    if (!ranges.empty())
      TAVREL_TRY(carry_over_local_edits(state.document, staged.document, ranges));
  }
  TAVREL_TRY(install_generation(state, std::move(staged.document), std::move(staged.generation)));
  return true;
}

Expected<ReceiveOutcome, DocumentError> receive_document_message(
    const DocumentHandle& handle, const DocumentGeneration& peer, crdt::SyncState& sync_state,
    std::span<const std::uint8_t> message) {
  ReceiveOutcome outcome;
  bool healed = false;
  {
    DocumentLock lock(handle.state->mutex);
    DocumentState& state = handle.state->state;
    const GenerationStamp& current = state.generation.stamp;
    if (peer.stamp == current) {
      const auto before = state.document.heads();
      auto received = crdt::receive_sync_message_bytes(state.document, sync_state, message);
      if (!received) {
        const MessageForks found = forks_in_message(state.document, message);
        if (found.forks.empty()) return make_unexpected(document_error_from_sync(received.error()));
        // Copies of one data folder made different changes under one actor
        // and sequence number: the two histories can never merge. A new
        // generation holding this device's content, with those actors
        // marked, lets every device carry its side of the fork into it.
        // Both ends of the link see the fork and one of them starts that
        // generation: the end whose change of the first conflict has the
        // greater hash, or an end that meets the same conflict again (its
        // peer does not mend forks). The other takes it as it takes any
        // newer generation.
        if (found.ours < found.theirs && state.deferred_fork != found.theirs) {
          state.deferred_fork = found.theirs;
          return make_unexpected(document_error_from_sync(received.error()));
        }
        TAVREL_TRY(rebuild_document_locked(state, found.forks));
        state.deferred_fork.reset();
        outcome.kind = ReceiveOutcome::Kind::kApplied;
        outcome.changed = true;
        healed = true;
      } else if (state.document.heads() != before) {
        outcome.kind = ReceiveOutcome::Kind::kApplied;
        TAVREL_TRY(persist_document_changes(state.store, state.name, state.document,
                                            state.snapshot_due, state.background));
        outcome.changed = true;
      } else {
        outcome.kind = ReceiveOutcome::Kind::kApplied;
      }
    } else if (peer.stamp < current) {
      return outcome;
    } else {
      if (state.staged && peer.stamp < state.staged->generation.stamp) return outcome;
      if (!state.staged || peer.stamp != state.staged->generation.stamp) {
        // A generation past this bound could not be followed by a new one.
        if (peer.stamp.number > kMaxPeerGenerationNumber)
          return make_unexpected(DocumentError::invalid_content());
        crdt::Document empty(state.document.actor());
        const Bytes full = empty.save();
        const Bytes encoded = encode_document_generation(peer);
        const std::string staged_name = incoming_document_name(state.name);
        auto written =
            replace_document_snapshot(state.store, staged_name, full,
                                      incoming_setting_key(state.name), encoded, std::nullopt);
        if (!written) return make_unexpected(DocumentError::storage(std::move(written).error()));
        state.staged.emplace(StagedCopy{std::move(empty), peer, false});
      }
      StagedCopy& staged = *state.staged;
      auto received = crdt::receive_sync_message_bytes(staged.document, sync_state, message);
      if (!received) return make_unexpected(document_error_from_sync(received.error()));
      TAVREL_TRY(persist_document_changes(state.store, incoming_document_name(state.name),
                                          staged.document, staged.snapshot_due, staged.background));
      auto promoted = promote_staged_copy(state);
      if (!promoted) return make_unexpected(std::move(promoted).error());
      outcome.kind = *promoted ? ReceiveOutcome::Kind::kPromoted : ReceiveOutcome::Kind::kStaged;
    }
  }
  if (healed)
    announce_document_change(handle, ChangeKind::kRebuilt);
  else if (outcome.kind == ReceiveOutcome::Kind::kPromoted ||
           (outcome.kind == ReceiveOutcome::Kind::kApplied && outcome.changed))
    announce_document_change(handle, ChangeKind::kMerged);
  return outcome;
}

std::optional<std::vector<std::uint8_t>> next_sync_message(const DocumentHandle& handle,
                                                           const GenerationStamp& peer,
                                                           crdt::SyncState& sync_state) {
  DocumentLock lock(handle.state->mutex);
  DocumentState& state = handle.state->state;
  if (peer == state.generation.stamp)
    return crdt::generate_sync_message_bytes(state.document, sync_state);
  if (state.staged && peer == state.staged->generation.stamp)
    return crdt::generate_sync_message_bytes(state.staged->document, sync_state);
  return std::nullopt;
}

Expected<DeviceSigningKey, StorageError> load_sync_identity(const SealedStore& store) {
  auto stored = get_sealed_setting(store, kSyncIdentitySetting);
  if (!stored) return make_unexpected(std::move(stored).error());
  crypto::SecretBytes<32> seed;
  if (*stored && (*stored)->size() == seed.size()) {
    std::copy((*stored)->begin(), (*stored)->end(), seed.data());
    crypto::wipe(std::span<std::uint8_t>(**stored));
  } else {
    if (*stored) crypto::wipe(std::span<std::uint8_t>(**stored));
    auto drawn = crypto::random_secret<32>();
    if (!drawn) return make_unexpected(StorageError::crypto(CryptoError::kRandomUnavailable));
    seed = std::move(*drawn);
    TAVREL_TRY(put_sealed_setting(store, kSyncIdentitySetting, seed.span()));
  }
  return device_signing_key(seed.span());
}

}  // namespace tavrel::core
