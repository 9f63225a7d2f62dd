#include "foundation/documents/document_generations.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "crypto/random.h"
#include "foundation/crdt/crdt_failure.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/device_actors.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/edit_document.h"
#include "foundation/documents/received_changes.h"

namespace tavrel::core {

namespace {

// Bytewise order of actor ids (shorter first on a common prefix).
struct ActorLess {
  bool operator()(const crdt::ActorId& a, const crdt::ActorId& b) const {
    const std::size_t common = std::min(a.size(), b.size());
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return order < 0 || (order == 0 && a.size() < b.size());
  }
};

Expected<std::array<std::uint8_t, 8>, DocumentError> draw_generation_id() {
  auto id = crypto::random_array<8>();
  if (!id) return make_unexpected(DocumentError::crypto(CryptoError::kRandomUnavailable));
  return *id;
}

// Copies `keys` of the root map of `source` into `dest`, committing after
// every kRebuildBatchKeys keys.
Expected<void, DocumentError> copy_root_keys_in_batches(const crdt::Document& source,
                                                        crdt::Document& dest,
                                                        const std::vector<std::string>& keys) {
  for (std::size_t begin = 0; begin < keys.size(); begin += kRebuildBatchKeys) {
    const std::size_t end = std::min(keys.size(), begin + kRebuildBatchKeys);
    crdt::Transaction tx = dest.transaction();
    for (std::size_t i = begin; i < end; ++i) {
      auto copied = copy_doc_value(source, crdt::ObjId::root(), tx, crdt::ObjId::root(),
                                   DocPlace(std::string_view(keys[i])));
      if (!copied) return make_unexpected(std::move(copied).error());
    }
    (void)tx.commit(change_time_ms());
  }
  return {};
}

}  // namespace

Expected<DocumentState, DocumentError> open_document(std::string_view name, SealedStore store,
                                                     const crdt::ActorId& actor) {
  auto doc = load_document(store, name, actor);
  if (!doc) return make_unexpected(std::move(doc).error());
  auto current = read_document_generation(store, generation_setting_key(name));
  if (!current) return make_unexpected(DocumentError::storage(std::move(current).error()));
  auto incoming = read_document_generation(store, incoming_setting_key(name));
  if (!incoming) return make_unexpected(DocumentError::storage(std::move(incoming).error()));

  DocumentGeneration generation = current->value_or(first_generation());
  std::optional<StagedCopy> staged;
  if (*incoming && (*incoming)->stamp > generation.stamp) {
    auto staged_doc = load_document(store, incoming_document_name(name), actor);
    if (!staged_doc) return make_unexpected(std::move(staged_doc).error());
    staged.emplace(StagedCopy{std::move(*staged_doc), std::move(**incoming), false});
  }
  DocumentState state{std::move(*doc),   std::move(staged), std::move(generation),
                      std::string(name), std::move(store),  false};
  auto promoted = promote_staged_copy(state);
  if (!promoted) return make_unexpected(std::move(promoted).error());
  return state;
}

Expected<void, DocumentError> advance_generation(DocumentState& state, crdt::Document doc,
                                                 const std::array<std::uint8_t, 8>& id, bool reset,
                                                 std::span<const ForkedActor> forks) {
  const std::uint64_t base =
      state.staged ? state.staged->generation.stamp.number : state.generation.stamp.number;
  const std::uint64_t number = base + 1 + (reset ? 1 : 0);
  if (number > 0xFFFFFFFFu) return make_unexpected(DocumentError::invalid_content());

  // Every actor's highest sequence number in the replaced document, in
  // actor order so the record is the same on every device.
  std::map<crdt::ActorId, std::uint64_t, ActorLess> highest;
  for (const crdt::ChangeMeta& change : state.document.get_changes()) {
    std::uint64_t& seq = highest[change.actor];
    seq = std::max(seq, change.seq);
  }
  // A forked actor is listed twice, with what every copy shares.
  GenerationHistoryEntry replaced{state.generation.stamp, {}};
  for (const auto& entry : highest) {
    const crdt::ActorId& actor = entry.first;
    const std::uint64_t seq = entry.second;
    auto fork = std::find_if(forks.begin(), forks.end(),
                             [&](const ForkedActor& f) { return f.actor == actor; });
    if (fork == forks.end()) {
      replaced.seen.emplace_back(actor, seq);
      continue;
    }
    const std::uint64_t shared = std::min(seq, fork->shared_seq);
    replaced.seen.emplace_back(actor, shared);
    replaced.seen.emplace_back(actor, shared);
  }

  DocumentGeneration next;
  next.stamp = GenerationStamp{static_cast<std::uint32_t>(number), id};
  next.heads = doc.heads();
  next.history.push_back(std::move(replaced));
  for (const GenerationHistoryEntry& entry : state.generation.history) {
    if (next.history.size() == kMaxGenerationHistory) break;
    next.history.push_back(entry);
  }
  next.reset = reset;
  return install_generation(state, std::move(doc), std::move(next));
}

Expected<void, DocumentError> install_generation(DocumentState& state, crdt::Document doc,
                                                 DocumentGeneration generation) {
  // The full save also moves the saved point of `doc` to its current state.
  const Bytes full = doc.save();
  const Bytes encoded = encode_document_generation(generation);
  auto written = replace_document_snapshot(
      state.store, state.name, full, generation_setting_key(state.name), encoded,
      RetiredPair{incoming_document_name(state.name), incoming_setting_key(state.name)});
  if (!written) return make_unexpected(DocumentError::storage(std::move(written).error()));
  state.document = std::move(doc);
  state.generation = std::move(generation);
  state.staged.reset();
  state.snapshot_due = false;
  // A worker's save of the replaced document would be left out anyway.
  state.background.cancel();
  compact_database(*state.store.database());
  return {};
}

Expected<void, DocumentError> reset_document(const DocumentHandle& handle) {
  {
    DocumentLock lock(handle.state->mutex);
    DocumentState& state = handle.state->state;
    auto id = draw_generation_id();
    if (!id) return make_unexpected(std::move(id).error());
    crdt::Document empty(state.document.actor());
    TAVREL_TRY(advance_generation(state, std::move(empty), *id, true));
  }
  announce_document_change(handle, ChangeKind::kRebuilt);
  return {};
}

Expected<void, DocumentError> rebuild_document_locked(DocumentState& state,
                                                      std::span<const ForkedActor> forks) {
  auto id = draw_generation_id();
  if (!id) return make_unexpected(std::move(id).error());

  const crdt::Document& current = state.document;
  auto keys = current.keys(crdt::ObjId::root());
  if (!keys) return make_unexpected(document_error_from_crdt(keys.error()));
  auto forked = [&](const crdt::ActorId& actor) {
    return std::any_of(forks.begin(), forks.end(),
                       [&](const ForkedActor& f) { return f.actor == actor; });
  };
  std::vector<std::string> own;
  std::vector<std::string> others;
  for (std::string& key : *keys) {
    auto put_by = read_root_value(current, key);
    if (!put_by) return make_unexpected(std::move(put_by).error());
    if (*put_by && (is_own_actor((*put_by)->actor, current.actor()) || forked((*put_by)->actor)))
      own.push_back(std::move(key));
    else
      others.push_back(std::move(key));
  }

  // The temporary actor (8 bytes) cannot be taken for a device's (16).
  crdt::Document rebuilt(crdt::ActorId(id->begin(), id->end()));
  TAVREL_TRY(copy_root_keys_in_batches(current, rebuilt, others));
  auto restored = rebuilt.set_actor(current.actor());
  if (!restored) return make_unexpected(document_error_from_crdt(restored.error()));
  TAVREL_TRY(copy_root_keys_in_batches(current, rebuilt, own));
  return advance_generation(state, std::move(rebuilt), *id, false, forks);
}

Expected<void, DocumentError> rebuild_document(const DocumentHandle& handle) {
  {
    DocumentLock lock(handle.state->mutex);
    TAVREL_TRY(rebuild_document_locked(handle.state->state, {}));
  }
  announce_document_change(handle, ChangeKind::kRebuilt);
  return {};
}

}  // namespace tavrel::core
