// The change history's own structure: its look-ups after appends and
// truncations (hashes sharing the prefix the index keys on included), the
// bytes it keeps, the walk of the changes not covered by some heads, and a
// document's history after a failed batch.
#include "change_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "crdt/document.h"

namespace crdt {
namespace {

// A hash whose first eight bytes (what the index keys on) are `prefix`'s
// and whose last byte is `tail`.
ChangeHash made_hash(std::uint8_t prefix, std::uint8_t tail) {
  ChangeHash h{};
  for (int i = 0; i < 8; ++i) h[i] = prefix;
  h[31] = tail;
  h[30] = 1;  // never the all-zero hash
  return h;
}

// What the test appends, kept to check the history against.
struct Model {
  ChangeHash hash;
  std::uint32_t actor;
  std::uint64_t seq;
  std::string message;
  std::vector<std::uint8_t> extra;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> deps;
};

void append(ChangeHistory& h, const Model& m) {
  ChangeRecord rec;
  rec.hash = m.hash;
  rec.actor = m.actor;
  rec.seq = m.seq;
  rec.start_op = m.seq * 10;
  rec.max_op = m.seq * 10 + 2;
  rec.time = static_cast<std::int64_t>(m.seq) * -7;
  rec.message = m.message;
  rec.deps = m.deps;
  rec.extra_bytes = m.extra;
  rec.bytes = m.bytes;
  h.append(rec);
}

void expect_matches(const ChangeHistory& h, const std::vector<Model>& models,
                    const std::vector<ChangeHash>& gone) {
  ASSERT_EQ(h.size(), models.size());
  std::map<std::uint32_t, std::uint64_t> last_seq;
  for (std::size_t i = 0; i < models.size(); ++i) {
    const Model& m = models[i];
    EXPECT_EQ(h.find(m.hash), i);
    EXPECT_EQ(h.hash(i), m.hash);
    EXPECT_EQ(h.actor(i), m.actor);
    EXPECT_EQ(h.seq(i), m.seq);
    EXPECT_EQ(h.start_op(i), m.seq * 10);
    EXPECT_EQ(h.max_op(i), m.seq * 10 + 2);
    EXPECT_EQ(h.time(i), static_cast<std::int64_t>(m.seq) * -7);
    EXPECT_EQ(h.message(i), m.message);
    EXPECT_EQ(std::vector<std::uint8_t>(h.extra_bytes(i).begin(), h.extra_bytes(i).end()), m.extra);
    EXPECT_EQ(std::vector<std::uint8_t>(h.bytes(i).begin(), h.bytes(i).end()), m.bytes);
    EXPECT_EQ(std::vector<std::uint32_t>(h.deps(i).begin(), h.deps(i).end()), m.deps);
    EXPECT_EQ(h.actor_change(m.actor, m.seq), i);
    last_seq[m.actor] = m.seq;
  }
  for (const auto& [actor, seq] : last_seq) {
    EXPECT_EQ(h.actor_changes(actor), seq);
    EXPECT_EQ(h.actor_change(actor, seq + 1), ChangeHistory::kNone);
    EXPECT_EQ(h.actor_change(actor, 0), ChangeHistory::kNone);
  }
  for (const auto& g : gone) {
    if (std::none_of(models.begin(), models.end(), [&](const Model& m) { return m.hash == g; })) {
      EXPECT_FALSE(h.contains(g));
    }
  }
}

// Random appends and truncations against a plain list, with hashes drawn
// from a few prefixes so that most look-ups walk past entries of other
// hashes, and removals shift entries back over the holes they leave. The
// chunks range from empty to more than a page of the arena.
TEST(ChangeHistory, AppendsAndTruncationsKeepEveryLookUp) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    ChangeHistory h;
    std::vector<Model> models;
    std::vector<ChangeHash> used;
    std::map<std::uint32_t, std::uint64_t> seqs;
    std::uint8_t next_tail = 0;
    std::uint8_t prefix_base = 0;
    for (int step = 0; step < 120; ++step) {
      if (!models.empty() && rng() % 6 == 0) {
        const std::size_t keep = rng() % (models.size() + 1);
        h.truncate(keep);
        models.resize(keep);
        seqs.clear();
        for (const auto& m : models) seqs[m.actor] = m.seq;
        expect_matches(h, models, used);
        continue;
      }
      Model m;
      // A hash removed before comes back now and then.
      if (!used.empty() && rng() % 4 == 0) {
        m.hash = used[rng() % used.size()];
        if (h.contains(m.hash)) m.hash = made_hash(prefix_base, ++next_tail);
      } else {
        if (next_tail == 255) {
          next_tail = 0;
          ++prefix_base;
        }
        m.hash = made_hash(static_cast<std::uint8_t>(prefix_base + rng() % 3), ++next_tail);
      }
      used.push_back(m.hash);
      m.actor = rng() % 4;
      m.seq = ++seqs[m.actor];
      if (rng() % 3 == 0) m.message = "note " + std::to_string(step);
      if (rng() % 4 == 0) m.extra.assign(rng() % 5 + 1, static_cast<std::uint8_t>(step));
      const std::size_t size = rng() % 40 == 0 ? 300000 : rng() % 200;
      m.bytes.resize(size);
      for (auto& b : m.bytes) b = static_cast<std::uint8_t>(rng());
      for (std::size_t d = 0; d < models.size() && m.deps.size() < 3; ++d)
        if (rng() % 8 == 0) m.deps.push_back(static_cast<std::uint32_t>(d));
      append(h, m);
      models.push_back(m);
    }
    expect_matches(h, models, used);
  }
}

// Hashes that differ only after the index's prefix: each is found as
// itself, also once one of them has gone.
TEST(ChangeHistory, HashesSharingTheIndexPrefixAreToldApart) {
  ChangeHistory h;
  std::vector<Model> models;
  for (std::uint8_t t = 0; t < 40; ++t) {
    models.push_back(Model{made_hash(9, t), 0, t + 1u, {}, {}, {t}, {}});
    append(h, models.back());
  }
  expect_matches(h, models, {});
  ChangeHash other = made_hash(9, 3);
  other[20] = 0xee;
  EXPECT_FALSE(h.contains(other));
  h.truncate(25);
  models.resize(25);
  expect_matches(h, models, {made_hash(9, 30), made_hash(9, 39)});
  EXPECT_EQ(h.find(made_hash(9, 24)), 24u);
}

// The changes not reachable from a set of changes, by brute force.
std::vector<std::uint32_t> not_covered_by_search(const std::vector<std::vector<std::uint32_t>>& g,
                                                 const std::vector<std::uint32_t>& from) {
  std::vector<bool> covered(g.size(), false);
  std::vector<std::uint32_t> stack(from.begin(), from.end());
  while (!stack.empty()) {
    const auto i = stack.back();
    stack.pop_back();
    if (covered[i]) continue;
    covered[i] = true;
    for (auto d : g[i]) stack.push_back(d);
  }
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < g.size(); ++i)
    if (!covered[i]) out.push_back(i);
  return out;
}

// Every subset of a small graph's changes as the covering set, for graphs
// of the shapes a sync meets: a line, forks merged early and late, a
// branch that stayed apart from near the start, several roots, merges
// that cross.
TEST(ChangeHistory, ChangesNotCoveredAreThoseNoCoveringChangeReaches) {
  const std::vector<std::vector<std::vector<std::uint32_t>>> graphs = {
      {{}, {0}, {1}, {2}, {3}, {4}},
      {{}, {0}, {0}, {1, 2}, {3}},
      {{}, {0}, {1}, {2}, {0}, {4}, {3, 5}, {6}},
      {{}, {0}, {1}, {2}, {3}, {4}, {0}, {5}},
      {{}, {}, {}, {0, 1}, {2}, {3}},
      {{}, {0}, {0}, {1, 2}, {1, 2}, {3}, {4}, {5, 6}},
      {{}, {0}, {1}, {0}, {2, 3}, {3}, {5}, {4, 6}},
      {{}},
      {},
  };
  for (std::size_t gi = 0; gi < graphs.size(); ++gi) {
    const auto& g = graphs[gi];
    ChangeHistory h;
    std::vector<bool> depended(g.size(), false);
    std::map<std::uint32_t, std::uint64_t> seqs;
    for (std::uint32_t i = 0; i < g.size(); ++i) {
      Model m{made_hash(static_cast<std::uint8_t>(i), 0), i % 3, 0, {}, {}, {1}, g[i]};
      m.seq = ++seqs[m.actor];
      append(h, m);
      for (auto d : g[i]) depended[d] = true;
    }
    std::vector<std::uint32_t> heads;
    for (std::uint32_t i = 0; i < g.size(); ++i)
      if (!depended[i]) heads.push_back(i);
    for (std::uint32_t mask = 0; mask < (1u << g.size()); ++mask) {
      std::vector<std::uint32_t> from;
      for (std::uint32_t i = 0; i < g.size(); ++i)
        if (mask & (1u << i)) from.push_back(i);
      // An index past the end counts for nothing.
      std::vector<std::uint32_t> with_unknown = from;
      with_unknown.push_back(static_cast<std::uint32_t>(g.size() + 5));
      EXPECT_EQ(h.not_covered(heads, with_unknown), not_covered_by_search(g, from))
          << "graph " << gi << " mask " << mask;
    }
  }
}

// A document across merges of three actors: the positions and chunks
// given since some heads are those a full walk of the change list gives.
TEST(ChangeHistory, DocumentChangesSinceHeadsAcrossMerges) {
  const ObjId root = ObjId::root();
  std::vector<Document> docs;
  for (std::uint8_t a = 1; a <= 3; ++a) docs.emplace_back(ActorId(16, a));
  std::mt19937 rng(3);
  std::vector<ChangeHash> seen;
  for (int step = 0; step < 60; ++step) {
    Document& d = docs[rng() % 3];
    auto tx = d.transaction();
    ASSERT_TRUE(tx.put(root, "k" + std::to_string(rng() % 5), ScalarValue::integer(step)));
    seen.push_back(*tx.commit(step));
    if (rng() % 4 == 0) {
      Document& to = docs[rng() % 3];
      ASSERT_TRUE(to.apply_changes(d.get_changes_since(to.heads())));
    }
  }
  for (auto& d : docs)
    for (auto& other : docs) ASSERT_TRUE(d.apply_changes(other.get_changes_since(d.heads())));
  const Document& d = docs[0];
  const auto metas = d.get_changes();
  ASSERT_EQ(d.change_count(), metas.size());
  std::vector<std::vector<std::uint32_t>> g;
  for (const auto& m : metas) {
    g.emplace_back();
    for (const auto& dep : m.deps) g.back().push_back(*d.change_position(dep));
  }
  for (std::size_t i = 0; i < metas.size(); ++i) {
    EXPECT_EQ(d.change_hash(i), metas[i].hash);
    auto deps = std::vector<std::uint32_t>(d.change_deps(i).begin(), d.change_deps(i).end());
    std::sort(deps.begin(), deps.end());
    auto want = g[i];
    std::sort(want.begin(), want.end());
    EXPECT_EQ(deps, want);
  }
  ChangeHash unknown{};
  unknown[0] = 0x5a;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<ChangeHash> have;
    std::vector<std::uint32_t> from;
    const int n = static_cast<int>(rng() % 4);
    for (int k = 0; k < n; ++k) {
      const auto i = static_cast<std::uint32_t>(rng() % metas.size());
      have.push_back(metas[i].hash);
      from.push_back(i);
    }
    if (trial % 5 == 0) have.push_back(unknown);
    const auto want = not_covered_by_search(g, from);
    EXPECT_EQ(d.change_positions_since(have), want);
    std::vector<std::vector<std::uint8_t>> chunks;
    for (auto i : want) chunks.push_back(*d.get_change_by_hash(metas[i].hash));
    EXPECT_EQ(d.get_changes_since(have), chunks);
  }
}

// A batch whose last change fails leaves the history as it was: the
// batch's good changes are not found, their actor's sequence goes on from
// before, and the same good changes go in again afterwards.
TEST(ChangeHistory, FailedBatchRemovesExactlyItsChanges) {
  const ObjId root = ObjId::root();
  Document source(ActorId(16, 1));
  std::vector<std::vector<std::uint8_t>> good;
  for (int i = 0; i < 5; ++i) {
    auto tx = source.transaction();
    ASSERT_TRUE(tx.put(root, "k", ScalarValue::integer(i)));
    tx.commit(i, i % 2 ? "with a message" : "");
    good.push_back(source.get_changes_since({}).back());
  }
  Document d(ActorId(16, 2));
  ASSERT_TRUE(d.apply_changes({good[0], good[1]}));
  const auto heads_before = d.heads();
  const auto save_before = d.save_snapshot();

  // The next change of actor 1, on an object that does not exist.
  Change bad;
  bad.actor = ActorId(16, 1);
  bad.seq = 6;
  bad.start_op = 6;
  bad.deps = source.heads();
  ChangeOp op;
  op.obj = ChangeOpId{99, 0};
  op.key = "x";
  op.action = static_cast<std::uint64_t>(Action::kSet);
  op.value = ScalarValue::integer(1);
  bad.ops.push_back(op);
  const auto r = d.apply_changes({good[2], good[3], good[4], encode_change(bad)});
  ASSERT_FALSE(r);
  EXPECT_EQ(d.change_count(), 2u);
  EXPECT_EQ(d.heads(), heads_before);
  EXPECT_EQ(d.save_snapshot(), save_before);
  for (int i = 2; i < 5; ++i) {
    const ChangeHash h = hash_of_chunk(good[i]);
    EXPECT_FALSE(d.has_change(h));
    EXPECT_FALSE(d.get_change_by_hash(h));
    EXPECT_FALSE(d.change_position(h));
  }
  EXPECT_TRUE(d.conflicting_changes(good[2]).empty());

  ASSERT_TRUE(d.apply_changes({good[2], good[3], good[4]}));
  EXPECT_EQ(d.heads(), source.heads());
  EXPECT_EQ(d.get_changes_since({}), source.get_changes_since({}));
  EXPECT_EQ(d.save(), source.save());
  EXPECT_EQ(d.get_change_meta(hash_of_chunk(good[3]))->message, "with a message");
}

// Messages and extra bytes, where some changes have them and others not,
// survive a save and a load with the same bytes and the same metadata.
TEST(ChangeHistory, MessagesAndExtraBytesRoundTrip) {
  Document d(ActorId(16, 4));
  std::vector<std::vector<std::uint8_t>> chunks;
  ChangeHash last{};
  for (std::uint64_t seq = 1; seq <= 6; ++seq) {
    Change c;
    c.actor = ActorId(16, 4);
    c.seq = seq;
    c.start_op = seq;
    c.time = static_cast<std::int64_t>(seq) * 1000;
    if (seq % 2 == 0) c.message = "message " + std::to_string(seq);
    if (seq % 3 == 0) c.extra_bytes = {0xde, 0xad, static_cast<std::uint8_t>(seq)};
    if (seq > 1) c.deps.push_back(last);
    ChangeOp op;
    op.key = "k";
    op.action = static_cast<std::uint64_t>(Action::kSet);
    op.value = ScalarValue::integer(static_cast<std::int64_t>(seq));
    if (seq > 1) op.pred.push_back(ChangeOpId{seq - 1, 0});
    c.ops.push_back(op);
    chunks.push_back(encode_change(c));
    last = hash_of_chunk(chunks.back());
  }
  ASSERT_TRUE(d.apply_changes(chunks));
  const auto metas = d.get_changes();
  const auto saved = d.save();
  auto loaded = Document::load(saved, ActorId(16, 5));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->save(), saved);
  EXPECT_EQ(loaded->get_changes_since({}), chunks);
  const auto reloaded = loaded->get_changes();
  ASSERT_EQ(reloaded.size(), metas.size());
  for (std::size_t i = 0; i < metas.size(); ++i) {
    EXPECT_EQ(reloaded[i].hash, metas[i].hash);
    EXPECT_EQ(reloaded[i].message, metas[i].message);
    EXPECT_EQ(reloaded[i].time, metas[i].time);
    const auto parsed = parse_change(*loaded->get_change_by_hash(metas[i].hash));
    ASSERT_TRUE(parsed);
    std::vector<std::uint8_t> extra;
    if (i % 3 == 2) extra = {0xde, 0xad, static_cast<std::uint8_t>(i + 1)};
    EXPECT_EQ(parsed->change.extra_bytes, extra);
  }
  EXPECT_EQ(metas[1].message, "message 2");
  EXPECT_EQ(metas[0].message, "");
}

}  // namespace
}  // namespace crdt
