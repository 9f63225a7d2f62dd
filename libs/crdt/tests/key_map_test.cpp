// Map keys held once per document: keys read and save in byte order
// whatever order they were made in, a key whose last op is undone goes
// away again, and maps sharing key names keep their own values.
#include "key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crdt/document.h"

namespace crdt {
namespace {

const ObjId kKeysRoot = ObjId::root();

TEST(KeyMaps, KeysReadAndSaveInByteOrder) {
  // Byte order: "" < "A" < "Z" < "a" < "a\x01" < "ab" < "z" < "\xc3\xa9" < "\xf0\x9f\x98\x80".
  const std::vector<std::string> made = {"z",  "\xc3\xa9", "a", "",     "\xf0\x9f\x98\x80",
                                         "ab", "A",        "Z", "a\x01"};
  Document doc(ActorId(16, 0x51));
  std::vector<ObjId> recs;
  {
    auto tx = doc.transaction();
    for (int r = 0; r < 3; ++r) {
      recs.push_back(tx.put_object(kKeysRoot, "rec" + std::to_string(r), ObjType::kMap).value());
      for (std::size_t k = 0; k < made.size(); ++k)
        ASSERT_TRUE(tx.put(recs.back(), made[(k + r) % made.size()],
                           ScalarValue::integer(r * 100 + static_cast<int>(k))));
    }
    tx.commit(1);
  }
  std::vector<std::string> sorted = made;
  std::sort(sorted.begin(), sorted.end());
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(doc.keys(recs[r]).value(), sorted);
    for (std::size_t k = 0; k < made.size(); ++k)
      EXPECT_EQ(doc.get(recs[r], made[(k + r) % made.size()]).value()->scalar,
                ScalarValue::integer(r * 100 + static_cast<int>(k)));
  }
  const auto saved = doc.save();
  auto loaded = Document::load(saved, ActorId(16, 0x52));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->save(), saved);
  EXPECT_EQ(loaded->keys(recs[1]).value(), sorted);
  std::vector<MapEntryRef> entries;
  ASSERT_TRUE(loaded->map_entries(recs[2], entries));
  ASSERT_EQ(entries.size(), sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(entries[i].key, sorted[i]);

  // New keys (one in the middle, one first) rolled back, and a removal
  // rolled back: the map and its save are as before.
  {
    auto tx = loaded->transaction();
    ASSERT_TRUE(tx.put(recs[0], "b-new", ScalarValue::str("x")));
    ASSERT_TRUE(tx.put(recs[0], " first", ScalarValue::str("y")));
    ASSERT_TRUE(tx.remove(recs[0], "a"));
    EXPECT_EQ(loaded->keys(recs[0]).value().size(), sorted.size() + 1);
    tx.rollback();
  }
  EXPECT_EQ(loaded->keys(recs[0]).value(), sorted);
  EXPECT_EQ(loaded->save(), saved);
}

TEST(KeyMaps, TableHoldsEachKeyOnce) {
  KeyTable table;
  const std::string* a = table.intern("field");
  const std::string* b = table.intern(std::string("fie") + "ld");
  EXPECT_EQ(a, b);
  for (int i = 0; i < 1000; ++i) table.intern("k" + std::to_string(i));
  EXPECT_EQ(table.intern("field"), a);  // stays in place as the table grows
  EXPECT_EQ(*a, "field");
  KeyMap map;
  for (const char* k : {"m", "c", "x", "a"}) map.insert(table.intern(k));
  EXPECT_EQ(map.insert(table.intern("c")), map.find("c"));
  std::string order;
  for (const auto& e : map) order += *e.key;
  EXPECT_EQ(order, "acmx");
  map.erase(map.find("m"));
  EXPECT_EQ(map.find("m"), map.end());
  EXPECT_EQ(map.size(), 3u);
}

}  // namespace
}  // namespace crdt
