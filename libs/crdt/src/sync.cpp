#include "crdt/sync.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "crdt/bloom_filter.h"

namespace crdt {
namespace {

struct ChangeHashHasher {
  std::size_t operator()(const ChangeHash& h) const {
    std::size_t v = 0;
    for (std::size_t i = 0; i < sizeof v; ++i) v = v << 8 | h[i];
    return v;
  }
};

std::vector<ChangeHash> sorted_unique(std::vector<ChangeHash> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// The document's change graph, read once per message.
class History {
 public:
  explicit History(const Document& doc) : metas_(doc.get_changes()) {
    index_.reserve(metas_.size());
    for (std::size_t i = 0; i < metas_.size(); ++i) index_.emplace(metas_[i].hash, i);
  }

  // Changes not reachable from `heads` through dependencies, in history
  // order; unknown hashes in `heads` are ignored.
  std::vector<const ChangeMeta*> since(const std::vector<ChangeHash>& heads) const {
    std::vector<bool> covered(metas_.size(), false);
    std::vector<std::size_t> stack;
    for (const auto& h : heads) {
      auto it = index_.find(h);
      if (it != index_.end() && !covered[it->second]) {
        covered[it->second] = true;
        stack.push_back(it->second);
      }
    }
    while (!stack.empty()) {
      const std::size_t i = stack.back();
      stack.pop_back();
      for (const auto& d : metas_[i].deps) {
        auto it = index_.find(d);
        if (it != index_.end() && !covered[it->second]) {
          covered[it->second] = true;
          stack.push_back(it->second);
        }
      }
    }
    std::vector<const ChangeMeta*> out;
    for (std::size_t i = 0; i < metas_.size(); ++i) {
      if (!covered[i]) out.push_back(&metas_[i]);
    }
    return out;
  }

  // Number of changes in the history.
  std::size_t size() const { return metas_.size(); }

 private:
  std::vector<ChangeMeta> metas_;
  std::unordered_map<ChangeHash, std::size_t, ChangeHashHasher> index_;
};

SyncHave make_have(const History& history, const std::vector<ChangeHash>& last_sync) {
  std::vector<ChangeHash> hashes;
  for (const ChangeMeta* m : history.since(last_sync)) hashes.push_back(m->hash);
  return SyncHave{last_sync, BloomFilter(hashes).encode()};
}

struct OutgoingChange {
  ChangeHash hash;
  std::vector<std::uint8_t> chunk;
};

// The changes the peer asked for by hash (in the order asked, those we
// hold), then the changes it lacks according to its summaries with every
// change that depends on one of them (in history order). A hash asked for
// does not pull in its dependents.
std::vector<OutgoingChange> changes_to_send(const Document& doc, const History& history,
                                            const std::vector<SyncHave>& have,
                                            const std::vector<ChangeHash>& need) {
  std::vector<OutgoingChange> out;
  std::set<ChangeHash> listed;
  for (const auto& h : need) {
    if (!listed.insert(h).second) continue;
    if (auto chunk = doc.get_change_by_hash(h)) out.push_back({h, std::move(*chunk)});
  }
  if (have.empty()) return out;

  std::vector<ChangeHash> last_sync;
  std::vector<BloomFilter> filters;
  for (const auto& h : have) {
    last_sync.insert(last_sync.end(), h.last_sync.begin(), h.last_sync.end());
    auto f = BloomFilter::decode(h.bloom);
    filters.push_back(f ? std::move(*f) : BloomFilter());
  }
  const auto candidates = history.since(sorted_unique(std::move(last_sync)));
  std::unordered_map<ChangeHash, std::vector<ChangeHash>, ChangeHashHasher> dependents;
  std::set<ChangeHash> to_send;
  for (const ChangeMeta* m : candidates) {
    for (const auto& d : m->deps) dependents[d].push_back(m->hash);
    const bool maybe_held = std::any_of(filters.begin(), filters.end(),
                                        [&](const BloomFilter& f) { return f.contains(m->hash); });
    if (!maybe_held) to_send.insert(m->hash);
  }
  std::vector<ChangeHash> stack(to_send.begin(), to_send.end());
  while (!stack.empty()) {
    const ChangeHash h = stack.back();
    stack.pop_back();
    auto it = dependents.find(h);
    if (it == dependents.end()) continue;
    for (const auto& dep : it->second) {
      if (to_send.insert(dep).second) stack.push_back(dep);
    }
  }
  for (const ChangeMeta* m : candidates) {
    if (!to_send.count(m->hash) || !listed.insert(m->hash).second) continue;
    if (auto chunk = doc.get_change_by_hash(m->hash)) out.push_back({m->hash, std::move(*chunk)});
  }
  return out;
}

// Our new heads plus the shared heads we still have as heads.
std::vector<ChangeHash> advance_heads(const std::vector<ChangeHash>& old_heads,
                                      const std::vector<ChangeHash>& new_heads,
                                      const std::vector<ChangeHash>& old_shared) {
  std::vector<ChangeHash> out;
  for (const auto& h : new_heads) {
    if (std::find(old_heads.begin(), old_heads.end(), h) == old_heads.end()) out.push_back(h);
  }
  for (const auto& h : old_shared) {
    if (std::find(new_heads.begin(), new_heads.end(), h) != new_heads.end()) out.push_back(h);
  }
  return sorted_unique(std::move(out));
}

}  // namespace

std::optional<SyncMessage> generate_sync_message(const Document& doc, SyncState& state) {
  const History history(doc);
  const std::vector<ChangeHash> heads = doc.heads();
  static const std::vector<ChangeHash> kNoHeads;
  const auto& their_heads = state.their_heads ? *state.their_heads : kNoHeads;

  SyncMessage m;
  m.version = state.their_capabilities ? SyncMessageVersion::kV2 : SyncMessageVersion::kV1;
  m.capabilities = kCapabilitySupportsSyncReset;
  m.heads = heads;
  // What we lack: the dependencies of our queued changes and the peer's
  // heads we neither hold nor have queued (whichever link brought them).
  m.need = doc.missing_deps(their_heads);
  const bool need_only_their_heads = std::all_of(m.need.begin(), m.need.end(), [&](const auto& h) {
    return std::find(their_heads.begin(), their_heads.end(), h) != their_heads.end();
  });
  if (need_only_their_heads) m.have.push_back(make_have(history, state.shared_heads));

  // The peer believes we share changes we do not hold (we lost data, or
  // were restored from an older save): ask it to start over.
  if (state.their_have && !state.their_have->empty()) {
    const auto& last_sync = state.their_have->front().last_sync;
    if (!std::all_of(last_sync.begin(), last_sync.end(),
                     [&](const ChangeHash& h) { return doc.has_change(h); })) {
      SyncMessage reset;
      reset.version = SyncMessageVersion::kV1;
      reset.capabilities = kCapabilitySupportsSyncReset;
      reset.heads = heads;
      reset.have.push_back(SyncHave{});
      return reset;
    }
  }

  std::vector<OutgoingChange> changes;
  if (state.their_have && state.their_need) {
    changes = changes_to_send(doc, history, *state.their_have, *state.their_need);
    // What this link already carried is not sent again (the peer's answer
    // to it may still be on its way).
    std::erase_if(changes,
                  [&](const OutgoingChange& c) { return state.sent_hashes.count(c.hash) > 0; });
  }

  // A peer that reads version 2 messages and lacks more than a third of
  // our changes gets the whole document as one document chunk instead (it
  // loads much faster than the changes one by one); every change counts as
  // sent.
  const bool whole_document = m.version == SyncMessageVersion::kV2 && !changes.empty() &&
                              3 * changes.size() > history.size();
  if (whole_document) {
    std::vector<std::uint8_t> whole = doc.save_snapshot();
    changes.clear();
    for (const ChangeMeta* c : history.since({})) changes.push_back({c->hash, {}});
    changes.front().chunk = std::move(whole);
  }

  const bool heads_unchanged = state.last_sent_heads == heads;
  const bool heads_equal = state.their_heads && *state.their_heads == heads;
  if (heads_unchanged && state.have_responded) {
    if (heads_equal && changes.empty()) return std::nullopt;
    if (state.in_flight) return std::nullopt;
  }

  state.have_responded = true;
  state.last_sent_heads = heads;
  state.in_flight = true;
  // Version 2 messages carry their chunks in a row in one entry, version 1
  // messages one chunk per entry.
  for (auto& c : changes) {
    state.sent_hashes.insert(c.hash);
    if (c.chunk.empty()) continue;
    if (m.version == SyncMessageVersion::kV1 || m.changes.empty()) {
      m.changes.push_back(std::move(c.chunk));
    } else {
      m.changes.front().insert(m.changes.front().end(), c.chunk.begin(), c.chunk.end());
    }
  }
  return m;
}

tavrel::Expected<void, SyncError> receive_sync_message(Document& doc, SyncState& state,
                                                       const SyncMessage& message) {
  if (doc.in_transaction()) return tavrel::make_unexpected(SyncError::kTransactionOpen);
  const std::vector<ChangeHash> before = doc.heads();
  std::vector<ChangeHash> shared = state.shared_heads;
  if (!message.changes.empty()) {
    // Each entry holds one or more chunks (change chunks, or a document
    // chunk bundling changes); all of them go in as one incremental save,
    // all or nothing. Empty entries carry nothing.
    std::vector<std::uint8_t> all;
    for (const auto& c : message.changes) all.insert(all.end(), c.begin(), c.end());
    if (!all.empty() && !doc.load_incremental(all)) {
      return tavrel::make_unexpected(SyncError::kBadChanges);
    }
    shared = advance_heads(before, doc.heads(), shared);
  }

  if (message.changes.empty() && message.heads == before) {
    state.last_sent_heads = message.heads;
  }
  std::vector<ChangeHash> known;
  for (const auto& h : message.heads) {
    if (doc.has_change(h)) known.push_back(h);
  }
  if (known.size() == message.heads.size()) {
    shared = message.heads;
    if (message.heads.empty()) {
      state.last_sent_heads.clear();
      state.sent_hashes.clear();
    }
  } else {
    shared.insert(shared.end(), known.begin(), known.end());
    shared = sorted_unique(std::move(shared));
  }
  // A peer that claims nothing shared and summarises nothing (a reset
  // message) gets again whatever it lacks, sent before or not.
  if (std::any_of(message.have.begin(), message.have.end(),
                  [](const SyncHave& h) { return h.last_sync.empty() && h.bloom.empty(); })) {
    state.sent_hashes.clear();
  }
  state.shared_heads = std::move(shared);
  state.their_have = message.have;
  state.their_heads = message.heads;
  state.their_need = message.need;
  state.in_flight = false;
  if (message.capabilities) state.their_capabilities = message.capabilities;
  return {};
}

std::optional<std::vector<std::uint8_t>> generate_sync_message_bytes(const Document& doc,
                                                                     SyncState& state) {
  auto m = generate_sync_message(doc, state);
  if (!m) return std::nullopt;
  return encode_sync_message(*m);
}

tavrel::Expected<void, SyncError> receive_sync_message_bytes(Document& doc, SyncState& state,
                                                             std::span<const std::uint8_t> data) {
  auto m = decode_sync_message(data);
  if (!m) return tavrel::make_unexpected(m.error());
  return receive_sync_message(doc, state, *m);
}

}  // namespace crdt
