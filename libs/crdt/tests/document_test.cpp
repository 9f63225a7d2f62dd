// The document model: transactions, reads, conflicts, sequence order,
// counters, the change graph with its queue, and save/load round trips.
#include "crdt/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "chunk.h"
#include "large_document.h"
#include "op_limits.h"

namespace crdt {
namespace {

const ObjId kRoot = ObjId::root();
ActorId actor(std::uint8_t b) { return ActorId(16, b); }

ScalarValue winner(const Document& d, const ObjId& obj, std::string_view key) {
  return d.get(obj, key).value().value().scalar;
}

// Copies every change of `from` into `to`.
void merge(Document& to, const Document& from) {
  ASSERT_TRUE(to.apply_changes(from.get_changes_since({})));
}

TEST(Document, CommitMakesOneChangeWithItsMetadata) {
  Document d(actor(0xaa));
  auto tx = d.transaction();
  ASSERT_TRUE(tx.put(kRoot, "n", ScalarValue::integer(-3)));
  auto list = tx.put_object(kRoot, "l", ObjType::kList);
  ASSERT_TRUE(list);
  ASSERT_TRUE(tx.insert(*list, 0, ScalarValue::str("x")));
  const auto hash = tx.commit(1700000000123, "first");
  ASSERT_TRUE(hash);
  EXPECT_EQ(d.heads(), std::vector<ChangeHash>{*hash});
  const auto changes = d.get_changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].actor, actor(0xaa));
  EXPECT_EQ(changes[0].seq, 1u);
  EXPECT_EQ(changes[0].start_op, 1u);
  EXPECT_EQ(changes[0].max_op, 3u);
  EXPECT_EQ(changes[0].time, 1700000000123);
  EXPECT_EQ(changes[0].message, "first");
  const auto v = d.get(kRoot, "n").value().value();
  EXPECT_EQ(v.scalar, ScalarValue::integer(-3));
  EXPECT_EQ(v.id, (OpId{1, actor(0xaa)}));
  EXPECT_EQ(d.get(kRoot, "l").value()->id, (OpId{2, actor(0xaa)}));
  EXPECT_EQ(d.get_change_by_hash(*hash).value(), d.get_changes_since({})[0]);

  // A second change depends on the first and continues the counters.
  auto tx2 = d.transaction();
  ASSERT_TRUE(tx2.put(kRoot, "n", ScalarValue::uint(7)));
  const auto h2 = tx2.commit(0);
  const auto meta = d.get_change_meta(*h2).value();
  EXPECT_EQ(meta.seq, 2u);
  EXPECT_EQ(meta.start_op, 4u);
  EXPECT_EQ(meta.deps, std::vector<ChangeHash>{*hash});
}

TEST(Document, NothingToCommitMakesNoChange) {
  Document d(actor(1));
  auto tx = d.transaction();
  EXPECT_FALSE(tx.commit(0));
  EXPECT_TRUE(d.get_changes().empty());
  EXPECT_TRUE(d.heads().empty());
  // Deleting an absent key is no operation either.
  auto tx2 = d.transaction();
  ASSERT_TRUE(tx2.remove(kRoot, "absent"));
  EXPECT_EQ(tx2.pending_ops(), 0u);
  EXPECT_FALSE(tx2.commit(0));
}

TEST(Document, RollbackUndoesEveryEdit) {
  Document d(actor(1));
  {
    auto tx = d.transaction();
    ASSERT_TRUE(tx.put(kRoot, "a", ScalarValue::str("kept")));
    auto t = tx.put_object(kRoot, "t", ObjType::kText);
    ASSERT_TRUE(tx.splice_text(*t, 0, 0, "hello"));
    tx.commit(0);
  }
  const auto heads = d.heads();
  const ObjId text = d.get(kRoot, "t").value()->id;
  {
    auto tx = d.transaction();
    ASSERT_TRUE(tx.put(kRoot, "a", ScalarValue::str("gone")));
    ASSERT_TRUE(tx.remove(kRoot, "t"));
    ASSERT_TRUE(tx.put_object(kRoot, "m", ObjType::kMap));
    ASSERT_TRUE(tx.splice_text(text, 1, 3, "EY"));
    tx.rollback();
    EXPECT_FALSE(tx.put(kRoot, "a", ScalarValue::null()));  // ended
  }
  {
    auto tx = d.transaction();
    ASSERT_TRUE(tx.put(kRoot, "b", ScalarValue::boolean(true)));
    // Dropped without commit: rolled back too.
  }
  EXPECT_EQ(d.heads(), heads);
  EXPECT_EQ(winner(d, kRoot, "a"), ScalarValue::str("kept"));
  EXPECT_EQ(d.keys(kRoot).value(), (std::vector<std::string>{"a", "t"}));
  EXPECT_EQ(d.text(text).value(), "hello");
  // The next commit reuses the counters the rolled-back edits had taken.
  auto tx = d.transaction();
  ASSERT_TRUE(tx.put(kRoot, "c", ScalarValue::null()));
  const auto h = tx.commit(0);
  EXPECT_EQ(d.get_change_meta(*h)->start_op, 8u);
}

TEST(Document, EditErrors) {
  Document d(actor(1));
  auto tx = d.transaction();
  auto list = tx.put_object(kRoot, "l", ObjType::kList).value();
  ASSERT_TRUE(tx.put(kRoot, "s", ScalarValue::str("x")));
  const ObjId unknown{99, actor(7)};
  struct Row {
    const char* name;
    tavrel::Expected<void, CrdtError> result;
    CrdtError error;
  } rows[] = {
      {"unknown object", tx.put(unknown, "k", ScalarValue::null()), CrdtError::kUnknownObject},
      {"key on a list", tx.put(list, "k", ScalarValue::null()), CrdtError::kNotAMap},
      {"index on a map", tx.insert(kRoot, 0, ScalarValue::null()), CrdtError::kNotAList},
      {"insert past the end", tx.insert(list, 1, ScalarValue::null()), CrdtError::kIndexOutOfRange},
      {"delete past the end", tx.remove(list, 0), CrdtError::kIndexOutOfRange},
      {"splice on a list", tx.splice_text(list, 0, 0, "x"), CrdtError::kNotText},
      {"increment a string", tx.increment(kRoot, "s", 1), CrdtError::kBadOp},
      // Invalid UTF-8 would make a save that no longer loads.
      {"string not UTF-8", tx.put(kRoot, "k", ScalarValue::str("\x90")), CrdtError::kBadUtf8},
      {"list string not UTF-8", tx.insert(list, 0, ScalarValue::str("a\xc3")), CrdtError::kBadUtf8},
      {"key not UTF-8", tx.put(kRoot, "\xff", ScalarValue::null()), CrdtError::kBadUtf8},
  };
  for (const auto& row : rows) {
    ASSERT_FALSE(row.result) << row.name;
    EXPECT_EQ(row.result.error(), row.error) << row.name;
  }
  EXPECT_EQ(tx.pending_ops(), 2u);
  EXPECT_EQ(d.get(unknown, "k").error(), CrdtError::kUnknownObject);
  EXPECT_EQ(d.set_actor(actor(2)).error(), CrdtError::kTransactionOpen);
}

TEST(Document, ConcurrentPutsConvergeOnTheHigherActor) {
  Document base(actor(0x10));
  {
    auto tx = base.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::str("base")));
    tx.commit(0);
  }
  auto a = Document::load(base.save(), actor(0x20)).value();
  auto b = Document::load(base.save(), actor(0x30)).value();
  for (auto* d : {&a, &b}) {
    auto tx = d->transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::str(d == &a ? "from a" : "from b")));
    tx.commit(0);
  }
  merge(a, b);
  merge(b, a);
  EXPECT_EQ(a.heads(), b.heads());
  EXPECT_EQ(a.heads().size(), 2u);
  for (auto* d : {&a, &b}) {
    const auto all = d->get_all(kRoot, "k").value();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].scalar, ScalarValue::str("from b"));  // same counter, higher actor
    EXPECT_EQ(all[0].scalar, ScalarValue::str("from a"));
  }
  // A delete of the conflicted key removes both values.
  auto tx = a.transaction();
  ASSERT_TRUE(tx.remove(kRoot, "k"));
  tx.commit(0);
  EXPECT_FALSE(a.get(kRoot, "k").value());
}

TEST(Document, ConcurrentTextEditsInterleaveTheSameEverywhere) {
  Document base(actor(0x10));
  ObjId text;
  {
    auto tx = base.transaction();
    text = tx.put_object(kRoot, "t", ObjType::kText).value();
    ASSERT_TRUE(tx.splice_text(text, 0, 0, "ac"));
    tx.commit(0);
  }
  auto a = Document::load(base.save(), actor(0x20)).value();
  auto b = Document::load(base.save(), actor(0x30)).value();
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(text, 1, 0,
                               "\xf0\x9f\x98\x80"
                               "b"));  // astral + ASCII
    tx.commit(0);
  }
  {
    auto tx = b.transaction();
    ASSERT_TRUE(tx.splice_text(text, 1, 1, "X"));  // replaces "c"
    tx.commit(0);
  }
  merge(a, b);
  merge(b, a);
  EXPECT_EQ(a.text(text).value(), b.text(text).value());
  // b's insert has the higher actor at the same counter: it goes first.
  EXPECT_EQ(a.text(text).value(),
            "aX\xf0\x9f\x98\x80"
            "b");
  EXPECT_EQ(a.length(text).value(), 4u);  // code points
}

TEST(Document, CounterSumsIncrementsFromPeers) {
  Document a(actor(1));
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "c", ScalarValue::counter(10)));
    tx.commit(0);
  }
  auto b = Document::load(a.save(), actor(2)).value();
  for (auto* d : {&a, &b}) {
    auto tx = d->transaction();
    ASSERT_TRUE(tx.increment(kRoot, "c", d == &a ? 5 : -2));
    tx.commit(0);
  }
  merge(a, b);
  EXPECT_EQ(winner(a, kRoot, "c"), ScalarValue::counter(13));
  EXPECT_EQ(a.get_all(kRoot, "c")->size(), 1u);
  auto reloaded = Document::load(a.save(), actor(3)).value();
  EXPECT_EQ(winner(reloaded, kRoot, "c"), ScalarValue::counter(13));
}

TEST(Document, ChangesWithMissingDependenciesWaitInTheQueue) {
  Document a(actor(1));
  for (int i = 0; i < 3; ++i) {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(i)));
    tx.commit(i);
  }
  const auto changes = a.get_changes_since({});
  Document b(actor(2));
  ASSERT_TRUE(b.apply_changes({changes[2], changes[1]}));
  EXPECT_TRUE(b.heads().empty());
  const auto metas = a.get_changes();
  EXPECT_EQ(b.missing_deps(), std::vector<ChangeHash>{metas[0].hash});
  EXPECT_TRUE(b.is_queued(metas[1].hash));
  EXPECT_TRUE(b.is_queued(metas[2].hash));
  EXPECT_FALSE(b.is_queued(metas[0].hash));
  // Heads asked about: queued ones are not missing, unknown ones are, and
  // each hash is listed once, sorted.
  ChangeHash unknown{};
  unknown.fill(0xee);
  std::vector<ChangeHash> want{metas[0].hash, unknown};
  std::sort(want.begin(), want.end());
  const std::vector<ChangeHash> asked{unknown, metas[2].hash, metas[0].hash, unknown};
  EXPECT_EQ(b.missing_deps(asked), want);
  ASSERT_TRUE(b.apply_changes({changes[0]}));
  EXPECT_EQ(b.heads(), a.heads());
  EXPECT_TRUE(b.missing_deps().empty());
  EXPECT_FALSE(b.is_queued(metas[2].hash));
  EXPECT_EQ(b.missing_deps(asked), std::vector<ChangeHash>{unknown});
  EXPECT_EQ(winner(b, kRoot, "k"), ScalarValue::integer(2));
}

// Two copies of one history that went on under the same actor: each one's
// later changes reuse the other's sequence numbers and are reported, with
// both hashes; a change both hold, one past this copy's last number, a
// document chunk of either, and bytes that do not parse are not.
TEST(Document, ChangesThatReuseAnActorsSequenceNumbersAreReported) {
  Document base(actor(1));
  auto put = [](Document& d, std::string_view key, std::int64_t value) {
    auto tx = d.transaction();
    EXPECT_TRUE(tx.put(kRoot, key, ScalarValue::integer(value)));
    return *tx.commit(value);
  };
  put(base, "k", 1);
  Document copy = Document::load(base.save(), actor(1)).value();
  const ChangeHash ours = put(base, "k", 2);
  const ChangeHash theirs = put(copy, "k", 3);
  put(copy, "k", 4);
  const auto copy_changes = copy.get_changes_since({});
  auto joined = [](const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> all;
    for (const auto& c : chunks) all.insert(all.end(), c.begin(), c.end());
    return all;
  };

  const auto found = base.conflicting_changes(joined(copy_changes));
  ASSERT_EQ(found.size(), 1u);  // seq 3 of the copy is past the base's last
  EXPECT_EQ(found[0].actor, actor(1));
  EXPECT_EQ(found[0].seq, 2u);
  EXPECT_EQ(found[0].ours, ours);
  EXPECT_EQ(found[0].theirs, theirs);
  // The same through the copy's whole document chunk.
  const auto from_save = base.conflicting_changes(copy.save_snapshot());
  ASSERT_EQ(from_save.size(), 1u);
  EXPECT_EQ(from_save[0].theirs, theirs);
  // Nothing for the shared change, for a history without a fork, or for
  // bytes that do not parse.
  EXPECT_TRUE(base.conflicting_changes(copy_changes[0]).empty());
  Document other(actor(2));
  put(other, "k", 5);
  EXPECT_TRUE(base.conflicting_changes(joined(other.get_changes_since({}))).empty());
  std::vector<std::uint8_t> broken = copy_changes[1];
  broken.resize(broken.size() / 2);
  EXPECT_TRUE(base.conflicting_changes(broken).empty());
}

TEST(Document, BadChangeInABatchLeavesTheDocumentUnchanged) {
  Document a(actor(1));
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(1)));
    tx.commit(0);
  }
  Document forged(actor(1));  // same actor, same seq, different content
  {
    auto tx = forged.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(2)));
    tx.commit(0);
  }
  Document b(actor(2));
  auto r = b.apply_changes({a.get_changes_since({})[0], forged.get_changes_since({})[0]});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), CrdtError::kBadChange);
  EXPECT_TRUE(b.heads().empty());
  EXPECT_TRUE(b.keys(kRoot)->empty());
  std::vector<std::uint8_t> garbage{0x85, 0x6f, 0x4a, 0x83, 0, 0, 0, 0, 1, 0};
  EXPECT_FALSE(b.apply_changes({garbage}));
}

// A batch goes into the history breadth first: the queued changes, then
// the batch in its order, each applied once its dependencies are, those
// it makes ready after those ready before (orders the reference engine
// gives the same batches). A batch that fails leaves the queue as it was.
TEST(Document, BatchGoesIntoTheHistoryBreadthFirst) {
  Document base(actor(0));
  {
    auto tx = base.transaction();
    ASSERT_TRUE(tx.put(kRoot, "x", ScalarValue::integer(0)));
    tx.commit(0);
  }
  const auto saved = base.save();
  // Two changes in a row by each of actors aa, bb, cc on the base.
  std::map<std::string, std::vector<std::uint8_t>> chunk;
  std::map<ChangeHash, std::string> name;
  for (std::uint8_t a : {0xaa, 0xbb, 0xcc}) {
    auto d = Document::load(saved, actor(a)).value();
    for (int seq = 1; seq <= 2; ++seq) {
      auto tx = d.transaction();
      ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(seq)));
      const auto h = tx.commit(seq).value();
      const std::string n =
          std::string(1, static_cast<char>('a' + (a - 0xaa) / 0x11)) + std::to_string(seq);
      chunk[n] = d.get_change_by_hash(h).value();
      name[h] = n;
    }
  }
  struct Case {
    std::vector<std::vector<std::string>> batches;
    std::string history;
  };
  const Case cases[] = {
      {{{"c1", "c2", "b1", "b2", "a1", "a2"}}, "c1 b1 a1 c2 b2 a2"},
      {{{"a1", "b1", "b2", "a2"}}, "a1 b1 a2 b2"},
      {{{"a2", "a2", "a1", "a1"}}, "a1 a2"},
      {{{"b2"}, {"b1", "a1", "a2"}}, "b1 a1 b2 a2"},
      {{{"c2"}, {"b2"}, {"a1", "b1", "c1"}}, "a1 b1 c1 b2 c2"},
  };
  for (const auto& c : cases) {
    auto d = Document::load(saved, actor(0xdd)).value();
    for (const auto& batch : c.batches) {
      std::vector<std::vector<std::uint8_t>> chunks;
      for (const auto& n : batch) chunks.push_back(chunk.at(n));
      ASSERT_TRUE(d.apply_changes(chunks));
    }
    std::string history;
    for (const auto& m : d.get_changes())
      if (name.count(m.hash)) history += (history.empty() ? "" : " ") + name.at(m.hash);
    EXPECT_EQ(history, c.history) << c.history;
  }

  // b2 waits; a batch that fails (a forged second a1) keeps it waiting and
  // applies nothing; b1 then brings it in.
  auto d = Document::load(saved, actor(0xdd)).value();
  ASSERT_TRUE(d.apply_changes({chunk.at("b2")}));
  auto forged = Document::load(saved, actor(0xaa)).value();
  {
    auto tx = forged.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(9)));
    tx.commit(9);
  }
  const auto bad = forged.get_changes_since(base.heads());
  ASSERT_FALSE(d.apply_changes({chunk.at("a1"), bad.at(0)}));
  EXPECT_EQ(d.get_changes().size(), 1u);
  const auto b2 = std::find_if(name.begin(), name.end(), [](auto& e) { return e.second == "b2"; });
  EXPECT_TRUE(d.is_queued(b2->first));
  ASSERT_TRUE(d.apply_changes({chunk.at("b1")}));
  EXPECT_FALSE(d.is_queued(b2->first));
  EXPECT_EQ(d.get_changes().size(), 3u);
}

// A document chunk is skipped only when every one of its heads is held: a
// chunk with one unknown head still brings that change.
TEST(Document, DocumentChunkWithHeldAndUnknownHeads) {
  Document a(actor(1)), b(actor(2));
  for (Document* d : {&a, &b}) {
    auto tx = d->transaction();
    ASSERT_TRUE(tx.put(kRoot, d == &a ? "a" : "b", ScalarValue::integer(1)));
    tx.commit(1);
  }
  Document both = Document::load(a.save_snapshot(), actor(3)).value();
  ASSERT_TRUE(both.load_incremental(b.save_snapshot()));
  ASSERT_EQ(both.heads().size(), 2u);
  Document target = Document::load(a.save_snapshot(), actor(4)).value();
  ASSERT_TRUE(target.load_incremental(both.save_snapshot()));
  EXPECT_EQ(target.heads(), both.heads());
  EXPECT_EQ(winner(target, kRoot, "b"), ScalarValue::integer(1));
  // Again, with every head held: nothing changes, nothing is pending.
  EXPECT_FALSE(target.save_incremental().empty());
  ASSERT_TRUE(target.load_incremental(both.save_snapshot()));
  EXPECT_EQ(target.heads(), both.heads());
  EXPECT_TRUE(target.save_incremental().empty());
}

TEST(Document, SaveLoadAndIncrementalSaves) {
  Document a(actor(1));
  {
    auto tx = a.transaction();
    auto m = tx.put_object(kRoot, "m", ObjType::kMap).value();
    ASSERT_TRUE(tx.put(m, "when", ScalarValue::timestamp(-1)));
    auto l = tx.put_object(m, "l", ObjType::kList).value();
    ASSERT_TRUE(tx.insert(l, 0, ScalarValue::f64(0.5)));
    ASSERT_TRUE(tx.insert(l, 0, ScalarValue::bytes(std::string("\0\xff", 2))));
    ASSERT_TRUE(tx.remove(l, 1));
    tx.commit(5);
  }
  const auto full = a.save();
  EXPECT_TRUE(a.save_incremental().empty());
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "x", ScalarValue::integer(INT64_MIN)));
    tx.commit(6);
  }
  ASSERT_TRUE(a.set_actor(actor(9)));
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "y", ScalarValue::uint(UINT64_MAX)));
    tx.commit(7);
  }
  EXPECT_EQ(a.get_changes().back().actor, actor(9));
  EXPECT_EQ(a.get_changes().back().seq, 1u);
  // A snapshot is the full save's bytes and leaves both pending changes to
  // the next incremental save.
  const auto snapshot = a.save_snapshot();
  const auto inc = a.save_incremental();
  EXPECT_TRUE(a.save_incremental().empty());
  EXPECT_EQ(snapshot, a.save());
  EXPECT_FALSE(inc.empty());

  auto b = Document::load(full, actor(2)).value();
  ASSERT_TRUE(b.load_incremental(inc));
  EXPECT_EQ(b.heads(), a.heads());
  EXPECT_EQ(winner(b, kRoot, "x"), ScalarValue::integer(INT64_MIN));
  EXPECT_EQ(winner(b, kRoot, "y"), ScalarValue::uint(UINT64_MAX));
  const ObjId m = b.get(kRoot, "m").value()->id;
  const ObjId l = b.get(m, "l").value()->id;
  EXPECT_EQ(b.length(l).value(), 1u);
  EXPECT_EQ(b.get(l, 0).value()->scalar, ScalarValue::bytes(std::string("\0\xff", 2)));
  EXPECT_EQ(winner(b, m, "when"), ScalarValue::timestamp(-1));
  // The reloaded document saves the same bytes again, and loads the full
  // save of both parts as one.
  auto c = Document::load(b.save(), actor(3)).value();
  EXPECT_EQ(c.save(), b.save());
  auto joined = full;
  joined.insert(joined.end(), inc.begin(), inc.end());
  EXPECT_EQ(Document::load(joined, actor(4)).value().heads(), a.heads());
  // A truncated save is refused.
  auto cut = full;
  cut.pop_back();
  EXPECT_FALSE(Document::load(cut, actor(4)));
}

// A large document's save (its columns encoded on helper threads) loads
// with every change hash checked, reads the same, and is the save of the
// same changes applied in another document and of its own reload.
TEST(Document, LargeDocumentSavesTheSameBytesWhereverItIsRebuilt) {
  Document a = testing::large_document();
  const auto saved = a.save();
  auto reloaded = Document::load(saved, actor(3));
  ASSERT_TRUE(reloaded) << static_cast<int>(reloaded.error());
  EXPECT_EQ(reloaded->heads(), a.heads());
  EXPECT_EQ(reloaded->save(), saved);
  Document replayed(actor(4));
  ASSERT_TRUE(replayed.apply_changes(a.get_changes_since({})));
  EXPECT_EQ(replayed.save(), saved);
  // The load rebuilt every change chunk as it was made.
  EXPECT_EQ(reloaded->get_changes_since({}), a.get_changes_since({}));

  for (const char* key : {"items", "notes", "nested"}) {
    const ObjId here = a.get(kRoot, key).value()->id;
    const ObjId there = reloaded->get(kRoot, key).value()->id;
    EXPECT_EQ(reloaded->length(there).value(), a.length(here).value()) << key;
  }
  const ObjId notes = reloaded->get(kRoot, "notes").value()->id;
  EXPECT_EQ(reloaded->text(notes).value(), a.text(a.get(kRoot, "notes").value()->id).value());
  EXPECT_EQ(winner(*reloaded, kRoot, "total"), winner(a, kRoot, "total"));
  const ObjId rec = a.get(kRoot, "rec-7").value()->id;
  const ObjId rec_there = reloaded->get(kRoot, "rec-7").value()->id;
  for (int f = 0; f < 8; ++f) {
    const std::string key = "field_" + std::to_string(f);
    EXPECT_EQ(reloaded->get_all(rec_there, key).value().size(), a.get_all(rec, key).value().size())
        << key;
    EXPECT_EQ(winner(*reloaded, rec_there, key), winner(a, rec, key)) << key;
  }
}

// A document that has grown past the op bound that holds for any chunk (a
// long logbook's: a text of typed letters, about one op per byte saved)
// loads again, with the same text and heads.
TEST(Document, DocumentPastTheFixedOpBoundLoadsAgain) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP()
      << "eight million ops take minutes in the sanitizer build; the release build runs it";
#endif
#endif
  Document a(actor(5));
  ObjId notes;
  {
    auto tx = a.transaction();
    notes = tx.put_object(kRoot, "notes", ObjType::kText).value();
    tx.commit(1);
  }
  constexpr std::size_t kOps = kMaxOpsPerChunk + 4096;
  constexpr std::size_t kPiece = 1 << 16;
  std::uint32_t seed = 12345;
  std::string piece(kPiece, ' ');
  for (std::size_t done = 0; done < kOps; done += kPiece) {
    for (char& c : piece) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<char>('a' + (seed >> 24) % 26);
    }
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(notes, done, 0, piece));
    tx.commit(static_cast<std::int64_t>(2 + done / kPiece));
  }
  const auto saved = a.save();
  auto reloaded = Document::load(saved, actor(6));
  ASSERT_TRUE(reloaded) << static_cast<int>(reloaded.error());
  EXPECT_EQ(reloaded->heads(), a.heads());
  const ObjId there = reloaded->get(kRoot, "notes").value()->id;
  EXPECT_EQ(reloaded->text(there).value(), a.text(notes).value());
}

// A load rebuilds every change as it was made however the authors' op
// counters interleave: one author; two taking turns; three of which two
// write at both ends of the counters and the third in the middle (the
// counters of each spread over far more than its ops), with deletions.
TEST(Document, LoadRebuildsChangesWhateverTheAuthorsCountersLookLike) {
  struct Turn {
    int author;
    int chars;
  };
  const std::vector<std::vector<Turn>> histories = {
      {{0, 400}, {0, 300}},
      {{0, 200}, {1, 200}, {0, 200}, {1, 200}},
      {{0, 1}, {1, 900}, {0, 1}, {2, 900}, {0, 1}, {1, 1}},
  };
  for (std::size_t h = 0; h < histories.size(); ++h) {
    SCOPED_TRACE(h);
    std::vector<Document> authors;
    for (std::uint8_t a = 0; a < 3; ++a) authors.emplace_back(actor(0x31 + a));
    ObjId text;
    {
      auto tx = authors[0].transaction();
      text = tx.put_object(kRoot, "text", ObjType::kText).value();
      tx.commit(1);
    }
    int step = 0;
    for (const Turn& t : histories[h]) {
      Document& d = authors[t.author];
      for (const Document& other : authors)
        if (&other != &d) merge(d, other);
      auto tx = d.transaction();
      ASSERT_TRUE(tx.splice_text(text, 0, step % 2, std::string(t.chars, 'a' + step)));
      ASSERT_TRUE(tx.put(kRoot, "turn", ScalarValue::integer(step)));
      tx.commit(10 + step++);
    }
    Document& all = authors[0];
    merge(all, authors[1]);
    merge(all, authors[2]);
    const auto saved = all.save();
    auto loaded = Document::load(saved, actor(9));
    ASSERT_TRUE(loaded) << static_cast<int>(loaded.error());
    EXPECT_EQ(loaded->get_changes_since({}), all.get_changes_since({}));
    EXPECT_EQ(loaded->save(), saved);
  }
}

// `save` with one byte of its first head changed, its checksum made right.
std::vector<std::uint8_t> with_wrong_head(std::vector<std::uint8_t> save) {
  ByteReader r(save);
  const auto chunk = read_chunk(r).value();
  const auto body_at = static_cast<std::size_t>(chunk.body.data() - save.data());
  ByteReader body(chunk.body);
  const auto actors = body.uleb().value();
  for (std::uint64_t i = 0; i < actors; ++i) (void)body.prefixed_bytes().value();
  EXPECT_GE(body.uleb().value(), 1u);
  save[body_at + body.position()] ^= 0x01;
  const ChangeHash sum = chunk_hash(ChunkType::kDocument, chunk.body);
  std::copy(sum.begin(), sum.begin() + 4, save.begin() + 4);
  return save;
}

// A document chunk whose heads are not the hashes of the changes rebuilt
// from it is refused, in a small document (its changes rebuilt on one
// thread) and in a large one (on several); the refused load leaves an
// empty document as empty as it was, so that the right save loads into it.
TEST(Document, DocumentWhoseHeadsDoNotMatchItsChangesIsRefused) {
  Document small(actor(1));
  for (int i = 0; i < 3; ++i) {
    auto tx = small.transaction();
    ASSERT_TRUE(tx.put(kRoot, "k" + std::to_string(i), ScalarValue::integer(i)));
    tx.commit(i);
  }
  Document large = testing::large_document();
  for (Document* doc : {&small, &large}) {
    const auto saved = doc->save();
    const auto forged = with_wrong_head(saved);
    ASSERT_NE(forged, saved);
    auto loaded = Document::load(forged, actor(5));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), CrdtError::kHashMismatch);
    Document empty(actor(6));
    auto refused = empty.load_incremental(forged);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CrdtError::kHashMismatch);
    EXPECT_EQ(empty.change_count(), 0u);
    EXPECT_EQ(empty.length(kRoot).value(), 0u);
    ASSERT_TRUE(empty.load_incremental(saved));
    EXPECT_EQ(empty.save(), saved);
  }
}

// The borrowed reads give what the copying ones give: the winner of each
// key (conflicts, counters with increments, objects, deleted keys left
// out), in key order, in a document built in memory and in its reload.
TEST(Document, BorrowedMapReadsMatchTheCopyingReads) {
  Document a(actor(0x10));
  ObjId nested;
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "conflict", ScalarValue::str("base")));
    ASSERT_TRUE(tx.put(kRoot, "counter", ScalarValue::counter(10)));
    ASSERT_TRUE(tx.put(kRoot, "gone", ScalarValue::integer(1)));
    ASSERT_TRUE(tx.put(kRoot, "over", ScalarValue::str("old")));
    nested = tx.put_object(kRoot, "map", ObjType::kMap).value();
    ASSERT_TRUE(tx.put(nested, "x", ScalarValue::uint(7)));
    ASSERT_TRUE(tx.put_object(kRoot, "text", ObjType::kText));
    tx.commit(0);
  }
  auto b = Document::load(a.save(), actor(0x20)).value();
  for (auto* d : {&a, &b}) {
    auto tx = d->transaction();
    ASSERT_TRUE(tx.put(kRoot, "conflict", ScalarValue::str(d == &a ? "from a" : "from b")));
    ASSERT_TRUE(tx.increment(kRoot, "counter", d == &a ? 5 : -2));
    tx.commit(0);
  }
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.remove(kRoot, "gone"));
    ASSERT_TRUE(tx.put(kRoot, "over", ScalarValue::f64(2.5)));
    tx.commit(0);
  }
  merge(a, b);
  auto reloaded = Document::load(a.save(), actor(0x30)).value();
  for (const Document* d : {&a, &reloaded}) {
    std::vector<MapEntryRef> entries;
    ASSERT_TRUE(d->map_entries(kRoot, entries));
    const auto keys = d->keys(kRoot).value();
    ASSERT_EQ(entries.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(entries[i].key, keys[i]);
      const Value copied = d->get(kRoot, keys[i]).value().value();
      for (const ValueRef& ref : {entries[i].value, d->get_ref(kRoot, keys[i]).value().value()}) {
        const Value borrowed = ref.value();
        EXPECT_EQ(borrowed.is_object, copied.is_object) << keys[i];
        EXPECT_EQ(borrowed.obj_type, copied.obj_type) << keys[i];
        EXPECT_EQ(borrowed.scalar, copied.scalar) << keys[i];
        EXPECT_EQ(borrowed.id, copied.id) << keys[i];
        EXPECT_EQ(ref.scalar == nullptr, copied.is_object) << keys[i];
      }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"conflict", "counter", "map", "over", "text"}));
    EXPECT_EQ(d->get_ref(kRoot, "counter")->value().value().scalar, ScalarValue::counter(13));
    EXPECT_EQ(d->get_ref(kRoot, "conflict")->value().scalar->text, "from b");
    EXPECT_FALSE(d->get_ref(kRoot, "gone").value());
    EXPECT_FALSE(d->get_ref(kRoot, "never").value());
    // A nested map is read through the id its entry gives.
    ASSERT_TRUE(d->map_entries(entries[2].value.id(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "x");
    EXPECT_EQ(*entries[0].value.scalar, ScalarValue::uint(7));
  }
  // Errors, with the output left empty.
  std::vector<MapEntryRef> out(3);
  const ObjId text = a.get(kRoot, "text").value()->id;
  EXPECT_EQ(a.map_entries(text, out).error(), CrdtError::kNotAMap);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(a.get_ref(text, "k").error(), CrdtError::kNotAMap);
  const ObjId unknown{99, actor(0x77)};
  EXPECT_EQ(a.map_entries(unknown, out).error(), CrdtError::kUnknownObject);
  EXPECT_EQ(a.get_ref(unknown, "k").error(), CrdtError::kUnknownObject);
}

// The whole-document bytes handed to peers follow every change: a commit,
// changes applied from a peer (here a delete of a conflicted key, an op
// with two predecessors that a reload must order to rebuild the hashes),
// but not a rolled-back transaction.
TEST(Document, SnapshotFollowsEveryChange) {
  Document a(actor(0x10));
  Document b(actor(0x20));
  for (auto* d : {&a, &b}) {
    auto tx = d->transaction();
    ASSERT_TRUE(tx.put(kRoot, "k", ScalarValue::integer(d == &a ? 1 : 2)));
    tx.commit(0);
  }
  const auto first = a.save_snapshot();
  EXPECT_EQ(a.save_snapshot(), first);
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.put(kRoot, "undone", ScalarValue::integer(3)));
    tx.rollback();
  }
  EXPECT_EQ(a.save_snapshot(), first);
  merge(a, b);
  const auto merged = a.save_snapshot();
  EXPECT_NE(merged, first);
  EXPECT_EQ(Document::load(merged, actor(0x30)).value().get_all(kRoot, "k")->size(), 2u);
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.remove(kRoot, "k"));
    tx.commit(0);
  }
  const auto removed = a.save_snapshot();
  EXPECT_EQ(removed, a.save());
  auto reloaded = Document::load(removed, actor(0x30)).value();
  EXPECT_EQ(reloaded.heads(), a.heads());
  EXPECT_FALSE(reloaded.get(kRoot, "k").value());
  EXPECT_EQ(reloaded.save(), removed);
}

}  // namespace
}  // namespace crdt
