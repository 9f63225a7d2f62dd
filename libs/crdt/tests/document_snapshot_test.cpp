// Snapshots of a document: their save is the bytes the document's save gave
// when they were taken, whatever the document does afterwards and on
// whichever thread the snapshot saves.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "crdt/document.h"
#include "large_document.h"

namespace crdt {
namespace {

const ObjId kSnapRoot = ObjId::root();

// Edits of every kind on `doc`: text typed inside runs and deleted, map
// values overwritten and removed, objects made, list elements set, a
// rolled-back transaction, a failed batch and a peer's changes applied.
void edit_everything(Document& doc, int round) {
  const auto notes = doc.get(kSnapRoot, "notes").value()->id;
  const auto items = doc.get(kSnapRoot, "items").value()->id;
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.splice_text(notes, 1, 2, "edited " + std::to_string(round)));
    ASSERT_TRUE(tx.put(kSnapRoot, "rec-3", ScalarValue::integer(round)));
    ASSERT_TRUE(tx.remove(kSnapRoot, "rec-4"));
    auto fresh = tx.put_object(kSnapRoot, "fresh" + std::to_string(round), ObjType::kText);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(tx.splice_text(*fresh, 0, 0, "new text"));
    if (doc.length(items).value() > 2) {
      ASSERT_TRUE(tx.put(items, 1, ScalarValue::str("x")));
    }
    ASSERT_TRUE(tx.increment(kSnapRoot, "total", 5));
    tx.commit(1800000000000 + round, "round " + std::to_string(round));
  }
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.splice_text(notes, 0, 3, "gone"));
    tx.rollback();
  }
  Document peer(ActorId(16, static_cast<std::uint8_t>(0x40 + round)));
  ASSERT_TRUE(peer.apply_changes(doc.get_changes_since({})));
  {
    auto tx = peer.transaction();
    ASSERT_TRUE(tx.splice_text(notes, 0, 0, "peer "));
    tx.commit(1800000000100 + round);
  }
  const auto theirs = peer.get_changes_since(doc.heads());
  // A batch that fails after its first change has edited the objects, and
  // is undone.
  auto forged = Document::load(doc.save_snapshot(), doc.actor()).value();
  {
    auto tx = forged.transaction();
    ASSERT_TRUE(tx.splice_text(notes, 0, 1, "forged"));
    tx.commit(1800000000200 + round);
  }
  auto batch = theirs;
  {
    auto tx = doc.transaction();
    ASSERT_TRUE(tx.splice_text(notes, 2, 0, "mine "));
    tx.commit(1800000000300 + round);
  }
  batch.push_back(forged.get_changes_since(peer.heads()).back());
  ASSERT_FALSE(doc.apply_changes(batch));
  ASSERT_TRUE(doc.apply_changes(theirs));
}

TEST(DocumentSnapshot, SavesTheDocumentAsItWasWhenTaken) {
  Document doc = testing::large_document();
  const auto expected = doc.save_snapshot();
  auto snap = doc.snapshot();
  ASSERT_TRUE(snap);
  const auto heads = doc.heads();
  for (int round = 0; round < 3; ++round) edit_everything(doc, round);
  ASSERT_NE(doc.save_snapshot(), expected);
  EXPECT_EQ(snap->heads(), heads);
  EXPECT_EQ(snap->save(), expected);
  // A second snapshot of the edited document, taken while the first still
  // shares some objects, holds the edits; the first is unchanged.
  const auto expected2 = doc.save_snapshot();
  auto snap2 = doc.snapshot();
  ASSERT_TRUE(snap2);
  edit_everything(doc, 3);
  EXPECT_EQ(snap2->save(), expected2);
  EXPECT_EQ(snap->save(), expected);
  // A snapshot outlives its document.
  doc = Document(ActorId(16, 0x01));
  EXPECT_EQ(snap2->save(), expected2);
}

TEST(DocumentSnapshot, SavesOnAnotherThreadWhileTheDocumentIsEdited) {
  Document doc = testing::large_document();
  const auto expected = doc.save_snapshot();
  auto snap = doc.snapshot();
  ASSERT_TRUE(snap);
  std::vector<std::uint8_t> saved;
  // The worker holds the only reference to the snapshot.
  std::thread worker([&saved, mine = std::move(*snap)] { saved = mine.save(); });
  for (int round = 0; round < 4; ++round) edit_everything(doc, round);
  worker.join();
  EXPECT_EQ(saved, expected);
  // What the document saves now loads and saves again the same.
  const auto now = doc.save();
  auto loaded = Document::load(now, ActorId(16, 0x02));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->save(), now);
}

TEST(DocumentSnapshot, RefusedWhileATransactionIsOpen) {
  Document doc(ActorId(16, 0x03));
  auto tx = doc.transaction();
  ASSERT_TRUE(tx.put(kSnapRoot, "k", ScalarValue::integer(1)));
  const auto snap = doc.snapshot();
  ASSERT_FALSE(snap);
  EXPECT_EQ(snap.error(), CrdtError::kTransactionOpen);
  tx.commit(1);
  const auto after = doc.snapshot();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->save(), doc.save());
}

}  // namespace
}  // namespace crdt
