#include "crdt/sync.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "crdt/bloom_filter.h"

namespace crdt {
namespace {

std::vector<ChangeHash> sorted_unique(std::vector<ChangeHash> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// The summary of the changes since `last_sync`: a Bloom filter of their
// hashes.
SyncHave make_have(const Document& doc, const std::vector<ChangeHash>& last_sync) {
  const auto since = doc.change_positions_since(last_sync);
  std::vector<ChangeHash> hashes;
  hashes.reserve(since.size());
  for (const auto i : since) hashes.push_back(doc.change_hash(i));
  return SyncHave{last_sync, BloomFilter(hashes).encode()};
}

// The changes the peer asked for by hash (in the order asked, those we
// hold), then the changes it lacks according to its summaries with every
// change that depends on one of them (in history order), as history
// positions. A hash asked for does not pull in its dependents. What this
// reads is the part of the history after the peer's last sync, not the
// whole of it.
std::vector<std::uint32_t> changes_to_send(const Document& doc, const std::vector<SyncHave>& have,
                                           const std::vector<ChangeHash>& need) {
  std::vector<std::uint32_t> out;
  std::set<std::uint32_t> asked;
  for (const auto& h : need) {
    const auto i = doc.change_position(h);
    if (i && asked.insert(*i).second) out.push_back(*i);
  }
  if (have.empty()) return out;

  std::vector<ChangeHash> last_sync;
  std::vector<BloomFilter> filters;
  for (const auto& h : have) {
    last_sync.insert(last_sync.end(), h.last_sync.begin(), h.last_sync.end());
    auto f = BloomFilter::decode(h.bloom);
    filters.push_back(f ? std::move(*f) : BloomFilter());
  }
  // Ascending, so each candidate's dependencies among them come first: a
  // candidate goes when no filter may hold it, or when one of those it
  // depends on goes.
  const auto candidates = doc.change_positions_since(sorted_unique(std::move(last_sync)));
  std::vector<bool> send(candidates.size(), false);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const ChangeHash& hash = doc.change_hash(candidates[k]);
    bool goes = std::none_of(filters.begin(), filters.end(),
                             [&](const BloomFilter& f) { return f.contains(hash); });
    for (const auto d : doc.change_deps(candidates[k])) {
      if (goes) break;
      const auto it = std::lower_bound(candidates.begin(), candidates.begin() + k, d);
      goes = it != candidates.begin() + k && *it == d && send[it - candidates.begin()];
    }
    send[k] = goes;
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (send[k] && !asked.count(candidates[k])) out.push_back(candidates[k]);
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
  if (need_only_their_heads) m.have.push_back(make_have(doc, state.shared_heads));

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

  std::vector<std::uint32_t> changes;  // history positions
  if (state.their_have && state.their_need) {
    changes = changes_to_send(doc, *state.their_have, *state.their_need);
    // What this link already carried is not sent again (the peer's answer
    // to it may still be on its way).
    std::erase_if(changes,
                  [&](std::uint32_t i) { return state.sent_hashes.count(doc.change_hash(i)) > 0; });
  }

  // A peer that reads version 2 messages and lacks more than a third of
  // our changes gets the whole document as one document chunk instead (it
  // loads much faster than the changes one by one); every change counts as
  // sent.
  const bool whole_document = m.version == SyncMessageVersion::kV2 && !changes.empty() &&
                              3 * changes.size() > doc.change_count();
  std::vector<std::uint8_t> whole;
  if (whole_document) {
    whole = doc.save_snapshot();
    changes.resize(doc.change_count());
    std::iota(changes.begin(), changes.end(), 0u);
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
  std::vector<ChangeHash> sent;
  sent.reserve(changes.size());
  for (const auto i : changes) sent.push_back(doc.change_hash(i));
  // In order, with the end as the hint: the whole history of a first sync
  // goes in without a search per hash.
  std::sort(sent.begin(), sent.end());
  for (const auto& h : sent) state.sent_hashes.insert(state.sent_hashes.end(), h);
  if (whole_document) {
    m.changes.push_back(std::move(whole));
  } else if (m.version == SyncMessageVersion::kV1) {
    for (const auto i : changes) {
      const auto chunk = doc.change_chunk(i);
      m.changes.emplace_back(chunk.begin(), chunk.end());
    }
  } else if (!changes.empty()) {
    std::size_t total = 0;
    for (const auto i : changes) total += doc.change_chunk(i).size();
    std::vector<std::uint8_t> all;
    all.reserve(total);
    for (const auto i : changes) {
      const auto chunk = doc.change_chunk(i);
      all.insert(all.end(), chunk.begin(), chunk.end());
    }
    m.changes.push_back(std::move(all));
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
