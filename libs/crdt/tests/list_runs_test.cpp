// Lists and texts held as runs: edits that split a run, delete inside it or
// give one of its elements another op read and save as the same document
// rebuilt from its save or from its changes, undone edits leave the saved
// bytes as they were, and the runs merge back where they continue.
#include "list_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crdt/change.h"
#include "crdt/document.h"

namespace crdt {
namespace {

const ObjId kRunsRoot = ObjId::root();
ActorId runs_actor(std::uint8_t b) { return ActorId(16, b); }

std::vector<std::string> code_points_of(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Every read of the text `obj` agrees with `expected`, and the document
// saves the same bytes as its reload and as a document that applied its
// changes one by one.
void expect_text(Document& doc, const ObjId& obj, const std::string& expected) {
  EXPECT_EQ(doc.text(obj).value(), expected);
  const auto cps = code_points_of(expected);
  ASSERT_EQ(doc.length(obj).value(), cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const auto v = doc.get(obj, i).value();
    ASSERT_TRUE(v) << i;
    EXPECT_EQ(v->scalar, ScalarValue::str(cps[i])) << i;
  }
  EXPECT_FALSE(doc.get(obj, cps.size()).value());
  const auto saved = doc.save();
  auto loaded = Document::load(saved, runs_actor(0xee));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->text(obj).value(), expected);
  EXPECT_EQ(loaded->save(), saved);
  Document applied(runs_actor(0xef));
  for (const auto& c : doc.get_changes_since({})) ASSERT_TRUE(applied.apply_changes({c}));
  EXPECT_EQ(applied.text(obj).value(), expected);
  EXPECT_EQ(applied.save(), saved);
}

ObjId typed_text(Document& doc, const std::string& text) {
  auto tx = doc.transaction();
  const ObjId obj = tx.put_object(kRunsRoot, "t", ObjType::kText).value();
  EXPECT_TRUE(tx.splice_text(obj, 0, 0, text));
  tx.commit(1700000000000);
  return obj;
}

struct EditCase {
  const char* name;
  std::string typed;
  std::function<void(Transaction&, const ObjId&)> edit;
  std::string expected;
};

TEST(ListRuns, EditsInsideARunReadAndSaveAsTheRebuiltDocument) {
  const std::string long_text(600, 'a');
  const std::vector<EditCase> cases = {
      {"insert in the middle", "abcdef",
       [](Transaction& tx, const ObjId& t) { ASSERT_TRUE(tx.splice_text(t, 3, 0, "XY")); },
       "abcXYdef"},
      {"insert at the start", "abcdef",
       [](Transaction& tx, const ObjId& t) { ASSERT_TRUE(tx.splice_text(t, 0, 0, "<")); },
       "<abcdef"},
      {"delete inside", "abcdef",
       [](Transaction& tx, const ObjId& t) { ASSERT_TRUE(tx.splice_text(t, 1, 3, "")); }, "aef"},
      {"delete then type where it was", "abcdef",
       [](Transaction& tx, const ObjId& t) {
         ASSERT_TRUE(tx.splice_text(t, 2, 2, ""));
         ASSERT_TRUE(tx.splice_text(t, 2, 0, "\xc3\xa9z"));
       },
       "ab\xc3\xa9zef"},
      {"backspaces from the end", "abcdef",
       [](Transaction& tx, const ObjId& t) {
         for (std::size_t n = 6; n > 2; --n) ASSERT_TRUE(tx.splice_text(t, n - 1, 1, ""));
       },
       "ab"},
      {"delete across two runs", "abc",
       [](Transaction& tx, const ObjId& t) {
         ASSERT_TRUE(tx.splice_text(t, 1, 0, "123"));
         ASSERT_TRUE(tx.splice_text(t, 2, 3, ""));
       },
       "a1c"},
      {"overwrite of one element", "abcdef",
       [](Transaction& tx, const ObjId& t) { ASSERT_TRUE(tx.put(t, 2, ScalarValue::str("Q"))); },
       "abQdef"},
      {"several code points and multibyte", "caf\xc3\xa9 \xf0\x9f\x98\x80!",
       [](Transaction& tx, const ObjId& t) {
         ASSERT_TRUE(tx.splice_text(t, 5, 1, "\xe2\x82\xac"));
         ASSERT_TRUE(tx.splice_text(t, 3, 1, "e"));
       },
       "cafe \xe2\x82\xac!"},
      {"most of a text deleted one element at a time", std::string(200, 'q') + "tail",
       [](Transaction& tx, const ObjId& t) {
         for (int i = 0; i < 150; ++i) ASSERT_TRUE(tx.splice_text(t, 10, 1, ""));
         ASSERT_TRUE(tx.splice_text(t, 5, 0, "\xc3\xa9"));
       },
       std::string(5, 'q') + "\xc3\xa9" + std::string(45, 'q') + "tail"},
      {"a run longer than the longest run", long_text,
       [](Transaction& tx, const ObjId& t) {
         ASSERT_TRUE(tx.splice_text(t, 300, 0, "mid"));
         ASSERT_TRUE(tx.splice_text(t, 250, 10, ""));
         ASSERT_TRUE(tx.splice_text(t, 512, 1, "z"));
       },
       [&] {
         std::string s = long_text;
         s.insert(300, "mid");
         s.erase(250, 10);
         s.replace(512, 1, "z");
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc(runs_actor(0xa1));
    const ObjId t = typed_text(doc, c.typed);
    {
      auto tx = doc.transaction();
      c.edit(tx, t);
      tx.commit(1700000000001);
    }
    expect_text(doc, t, c.expected);
    // The same edit typed on in a later change continues the text.
    auto tx = doc.transaction();
    const std::size_t n = doc.length(t).value();
    ASSERT_TRUE(tx.splice_text(t, n, 0, "."));
    tx.commit(1700000000002);
    expect_text(doc, t, c.expected + ".");
  }
}

TEST(ListRuns, ListElementsGivenOtherOpsKeepTheirValues) {
  Document doc(runs_actor(0xa1));
  ObjId list;
  {
    auto tx = doc.transaction();
    list = tx.put_object(kRunsRoot, "l", ObjType::kList).value();
    for (std::size_t i = 0; i < 6; ++i)
      ASSERT_TRUE(tx.insert(list, i, ScalarValue::str(std::string(1, static_cast<char>('a' + i)))));
    tx.commit(1);
  }
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.put(list, 1, ScalarValue::integer(7)));
    ASSERT_TRUE(tx.put(list, 3, ScalarValue::str("long value")));
    ASSERT_TRUE(tx.remove(list, 4));
    ASSERT_TRUE(tx.put_object(list, 0, ObjType::kMap));
    tx.commit(2);
  }
  EXPECT_EQ(doc.length(list).value(), 5u);
  EXPECT_TRUE(doc.get(list, 0).value()->is_object);
  EXPECT_EQ(doc.get(list, 1).value()->scalar, ScalarValue::integer(7));
  EXPECT_EQ(doc.get(list, 2).value()->scalar, ScalarValue::str("c"));
  EXPECT_EQ(doc.get(list, 3).value()->scalar, ScalarValue::str("long value"));
  EXPECT_EQ(doc.get(list, 4).value()->scalar, ScalarValue::str("f"));
  const auto saved = doc.save();
  auto loaded = Document::load(saved, runs_actor(0xee));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->save(), saved);
  EXPECT_EQ(loaded->get(list, 3).value()->scalar, ScalarValue::str("long value"));
}

// Two actors insert at one place of a run: the higher op id goes first
// (the RGA order), whichever side applies the other's change.
TEST(ListRuns, ConcurrentInsertsAtOnePlaceOrderByOpId) {
  Document a(runs_actor(0x1a));
  const ObjId t = typed_text(a, "hello");
  Document b(runs_actor(0x2b));
  ASSERT_TRUE(b.apply_changes(a.get_changes_since({})));
  const auto base = a.heads();
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(t, 2, 0, "AA"));
    tx.commit(2);
  }
  {
    auto tx = b.transaction();
    ASSERT_TRUE(tx.splice_text(t, 2, 0, "BBB"));
    tx.commit(3);
  }
  ASSERT_TRUE(a.apply_changes(b.get_changes_since(base)));
  ASSERT_TRUE(b.apply_changes(a.get_changes_since(base)));
  // Both changes start at counter 6; actor 0x2b's ids are the higher.
  EXPECT_EQ(a.text(t).value(), "heBBBAAllo");
  EXPECT_EQ(b.text(t).value(), "heBBBAAllo");
  expect_text(a, t, "heBBBAAllo");
  expect_text(b, t, "heBBBAAllo");

  // A later insert by the lower actor at the same place, with a higher
  // counter, goes before both.
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(t, 2, 0, "c"));
    tx.commit(4);
  }
  ASSERT_TRUE(b.apply_changes(a.get_changes_since(b.heads())));
  EXPECT_EQ(b.text(t).value(), "hecBBBAAllo");
  expect_text(b, t, "hecBBBAAllo");
}

// A run that one actor typed on in a later change, and an insert of a
// lower actor at the same counter after the element the run went on from:
// the run's higher ids keep it together, and the insert goes after it.
TEST(ListRuns, InsertBehindARunTypedOnLater) {
  Document a(runs_actor(0x1a));
  const ObjId t = typed_text(a, "he");
  Document low(runs_actor(0x0b));
  ASSERT_TRUE(low.apply_changes(a.get_changes_since({})));
  const auto base = a.heads();
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(t, 2, 0, "llo"));
    tx.commit(2);
  }
  {
    auto tx = low.transaction();
    ASSERT_TRUE(tx.splice_text(t, 2, 0, "X"));
    tx.commit(3);
  }
  ASSERT_TRUE(a.apply_changes(low.get_changes_since(base)));
  ASSERT_TRUE(low.apply_changes(a.get_changes_since(base)));
  expect_text(a, t, "helloX");
  expect_text(low, t, "helloX");
  // Inserted after the run's middle, a lower id goes after the run's rest.
  Document c(runs_actor(0x0c));
  ASSERT_TRUE(c.apply_changes(a.get_changes_since({})));
  Document d(runs_actor(0x0d));
  ASSERT_TRUE(d.apply_changes(a.get_changes_since({})));
  {
    auto tx = c.transaction();
    ASSERT_TRUE(tx.splice_text(t, 3, 0, "12"));
    tx.commit(4);
  }
  {
    auto tx = d.transaction();
    ASSERT_TRUE(tx.splice_text(t, 3, 0, "34"));
    ASSERT_TRUE(tx.splice_text(t, 5, 0, "5"));
    tx.commit(5);
  }
  const auto shared = a.heads();
  ASSERT_TRUE(c.apply_changes(d.get_changes_since(shared)));
  ASSERT_TRUE(d.apply_changes(c.get_changes_since(shared)));
  expect_text(c, t,
              "hel345"
              "12loX");
  expect_text(d, t,
              "hel345"
              "12loX");
}

TEST(ListRuns, RolledBackEditsLeaveTheSavedBytes) {
  Document doc(runs_actor(0xa1));
  const ObjId t = typed_text(doc, "abcdefghij");
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.splice_text(t, 10, 0, "klm"));
    ASSERT_TRUE(tx.splice_text(t, 2, 2, ""));
    tx.commit(2);
  }
  const auto before = doc.save();
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.splice_text(t, 4, 0, "XYZ"));
    ASSERT_TRUE(tx.splice_text(t, 1, 3, ""));
    ASSERT_TRUE(tx.put(t, 6, ScalarValue::str("Q")));
    ASSERT_TRUE(tx.splice_text(t, 0, 0, "\xc3\xa9"));
    EXPECT_NE(doc.text(t).value(), "abefghijklm");
    tx.rollback();
  }
  EXPECT_EQ(doc.save(), before);
  expect_text(doc, t, "abefghijklm");
  // Many elements split out and back again.
  {
    auto tx = doc.transaction();
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(tx.splice_text(t, 2, 0, "\xf0\x9f\x98\x80"));
      ASSERT_TRUE(tx.splice_text(t, 4, 1, ""));
      ASSERT_TRUE(tx.put(t, 1, ScalarValue::str(std::to_string(i))));
    }
    tx.rollback();
  }
  EXPECT_EQ(doc.save(), before);
  expect_text(doc, t, "abefghijklm");
  // A splice that fails half way undoes its first half.
  {
    auto tx = doc.transaction();
    EXPECT_FALSE(tx.splice_text(t, 3, 99, "xy"));
    EXPECT_EQ(tx.pending_ops(), 0u);
    tx.commit(3);
  }
  EXPECT_EQ(doc.save(), before);
}

TEST(ListRuns, FailedBatchLeavesTheRunsAsTheyWere) {
  Document a(runs_actor(0x1a));
  const ObjId t = typed_text(a, "abcdefghij");
  Document b(runs_actor(0x2b));
  ASSERT_TRUE(b.apply_changes(a.get_changes_since({})));
  const auto base = a.heads();
  const auto forged_base = a.save();
  {
    auto tx = a.transaction();
    ASSERT_TRUE(tx.splice_text(t, 5, 0, "123"));
    ASSERT_TRUE(tx.splice_text(t, 1, 2, ""));
    ASSERT_TRUE(tx.put(t, 7, ScalarValue::str("!")));
    tx.commit(2);
  }
  auto batch = a.get_changes_since(base);
  // The same actor's second change made again with other content: ready
  // after the good one, it fails the batch on its sequence number once the
  // good one has split and deleted inside the runs.
  auto forged = Document::load(forged_base, runs_actor(0x1a)).value();
  {
    auto tx = forged.transaction();
    ASSERT_TRUE(tx.splice_text(t, 0, 1, "zz"));
    tx.commit(2);
  }
  batch.push_back(forged.get_changes_since(base).at(0));
  const auto before = b.save();
  const auto failed = b.apply_changes(batch);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), CrdtError::kBadChange);
  EXPECT_EQ(b.save(), before);
  expect_text(b, t, "abcdefghij");
  batch.pop_back();
  ASSERT_TRUE(b.apply_changes(batch));
  EXPECT_EQ(b.text(t).value(), a.text(t).value());
  EXPECT_EQ(b.save(), a.save());
}

// Counters reach 32 bits at most: a document whose last op has the
// highest counter takes no local op after it, and says so.
TEST(ListRuns, CountersStopAtTheirLimit) {
  Change c;
  c.actor = runs_actor(0x61);
  c.seq = 1;
  c.start_op = 0xfffffffeu;
  ChangeOp make;
  make.key = "t";
  make.action = static_cast<std::uint64_t>(Action::kMakeText);
  c.ops.push_back(make);
  Document doc(runs_actor(0x62));
  ASSERT_TRUE(doc.apply_changes({encode_change(c)}));
  const ObjId t = doc.get(kRunsRoot, "t").value()->id;
  auto tx = doc.transaction();
  ASSERT_TRUE(tx.splice_text(t, 0, 0, "a"));  // counter 0xffffffff
  const auto over = tx.splice_text(t, 1, 0, "b");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), CrdtError::kTooLarge);
  EXPECT_EQ(tx.pending_ops(), 1u);
  ASSERT_TRUE(tx.commit(2));
  expect_text(doc, t, "a");
}

// The runs themselves: typing makes one run, an insert inside splits it in
// three, and taking the insert out again merges them back.
TEST(ListRuns, RunsSplitAndMergeBack) {
  auto elem = [](std::uint32_t ctr, std::uint32_t ref_ctr, const std::string& text) {
    Element e;
    e.id = Id{ctr, 0};
    e.ref = ref_ctr == 0 ? Id{} : Id{ref_ctr, 0};
    OpRec rec;
    rec.id = e.id;
    rec.value = ScalarValue::str(text);
    e.ops.push_back(std::move(rec));
    return e;
  };
  ListRuns runs;
  for (std::uint32_t c = 1; c <= 6; ++c)
    insert_element(runs, ElemPos{runs.size(), 0},
                   elem(c, c - 1, std::string(1, static_cast<char>('a' + c - 1))));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].len, 6u);
  EXPECT_EQ(elem_text(runs, ElemPos{0, 3}), "d");
  const ElemPos at = insert_element(runs, ElemPos{0, 3}, elem(10, 3, "X"));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(at.run, 1u);
  EXPECT_EQ(elem_id(runs[2], 0), (Id{4, 0}));
  EXPECT_EQ(elem_ref(runs[2], 0), (Id{3, 0}));
  erase_element(runs, at);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs.text_of(runs[0]), "abcdef");

  // A deletion of one element splits it out; a second deletion by the next
  // op of the same actor joins it.
  ElemPos third{0, 2};
  OpRec& r = expand_element(runs, third).ops[0];
  r.succ.push_back(Id{20, 0});
  r.hidden_by = 1;
  compact_run(runs, third.run);
  ASSERT_EQ(runs.size(), 3u);
  ElemPos fourth{2, 0};
  OpRec& r2 = expand_element(runs, fourth).ops[0];
  r2.succ.push_back(Id{21, 0});
  r2.hidden_by = 1;
  compact_run(runs, fourth.run);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].len, 2u);
  EXPECT_EQ(runs[1].succ_ctr, 20u);
  EXPECT_EQ(run_visible(runs[1]), 0u);
  EXPECT_EQ(elem_ops(runs, ElemPos{1, 1})[0].succ[0], (Id{21, 0}));
  // A value other than one code point stays in full form.
  ElemPos last{2, 1};
  expand_element(runs, last).ops[0].value = ScalarValue::str("two");
  compact_run(runs, last.run);
  EXPECT_FALSE(runs[last.run].compact());
  EXPECT_EQ(elem_ops(runs, last)[0].value, ScalarValue::str("two"));
}

}  // namespace
}  // namespace crdt
