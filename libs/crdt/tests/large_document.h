// A document with tens of thousands of op rows, built by two actors editing
// concurrently: record maps whose fields both overwrite (so ops gain two
// successors), a list with insertions and deletions, a text, a nested list
// of maps and a counter incremented from both sides. Large enough that its
// full save encodes its columns on helper threads.
#pragma once

#include <cstdio>
#include <vector>

#include "crdt/document.h"

namespace crdt::testing {

inline Document large_document() {
  const ObjId root = ObjId::root();
  Document a(ActorId(16, 0x1a));
  Document b(ActorId(16, 0x2b));
  constexpr int kRecords = 600, kFields = 8, kRounds = 12;
  std::vector<ObjId> recs;
  ObjId items, notes, nested;
  char key[32], value[48];
  {
    auto tx = a.transaction();
    for (int r = 0; r < kRecords; ++r) {
      std::snprintf(key, sizeof key, "rec-%d", r);
      recs.push_back(tx.put_object(root, key, ObjType::kMap).value());
      for (int f = 0; f < kFields; ++f) {
        std::snprintf(key, sizeof key, "field_%d", f);
        (void)tx.put(recs.back(), key, ScalarValue::integer(r * 100 + f));
      }
    }
    items = tx.put_object(root, "items", ObjType::kList).value();
    notes = tx.put_object(root, "notes", ObjType::kText).value();
    nested = tx.put_object(root, "nested", ObjType::kList).value();
    (void)tx.put(root, "total", ScalarValue::counter(1));
    tx.commit(1700000000000);
  }
  (void)b.apply_changes(a.get_changes_since({}));
  for (int round = 0; round < kRounds; ++round) {
    for (Document* d : {&a, &b}) {
      const bool first = d == &a;
      auto tx = d->transaction();
      for (int r = round % 2; r < kRecords; r += 2) {
        std::snprintf(key, sizeof key, "field_%d", (r + round) % kFields);
        std::snprintf(value, sizeof value, "%s-%d-%d", first ? "a" : "b", round, r);
        (void)tx.put(recs[r], key, ScalarValue::str(value));
      }
      const std::size_t len = d->length(items).value();
      for (int i = 0; i < 40; ++i)
        (void)tx.insert(items, (len + i * 7) % (len + i + 1),
                        first ? ScalarValue::uint(i) : ScalarValue::f64(i * 0.5));
      if (len > 10) (void)tx.remove(items, (len * 3) % len);
      (void)tx.splice_text(notes, 0, round > 0 ? 1 : 0, first ? "\xc3\xa9t\xc3\xa9 " : "hiver ");
      const ObjId m = tx.insert_object(nested, 0, ObjType::kMap).value();
      (void)tx.put(m, "n", ScalarValue::timestamp(round));
      (void)tx.increment(root, "total", first ? 2 : 3);
      if (round % 3 == 2) (void)tx.remove(recs[round], "field_0");
      tx.commit(1700000001000 + round * 10 + (first ? 0 : 1));
    }
    (void)a.apply_changes(b.get_changes_since(a.heads()));
    (void)b.apply_changes(a.get_changes_since(b.heads()));
  }
  return a;
}

}  // namespace crdt::testing
