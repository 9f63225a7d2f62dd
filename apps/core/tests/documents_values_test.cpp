#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crdt/document.h"
#include "foundation/crdt/doc_values.h"

namespace tavrel::core {
namespace {

const crdt::ObjId kRoot = crdt::ObjId::root();

// Runs `write` in one committed transaction; gives whether it made a change.
bool commit_write(crdt::Document& doc,
                  const std::function<Expected<void, DocumentError>(const crdt::Document&,
                                                                    crdt::Transaction&)>& write) {
  crdt::Transaction tx = doc.transaction();
  auto done = write(doc, tx);
  EXPECT_TRUE(done) << (done ? "" : done.error().message());
  return tx.commit(0).has_value();
}

void put_scalar(crdt::Document& doc, std::string_view key, const crdt::ScalarValue& value) {
  crdt::Transaction tx = doc.transaction();
  ASSERT_TRUE(tx.put(kRoot, key, value));
  tx.commit(0);
}

TEST(DocumentsValues, TypedWritesChangeOnlyWhatDiffers) {
  using Write =
      std::function<Expected<void, DocumentError>(const crdt::Document&, crdt::Transaction&)>;
  struct Case {
    const char* name;
    std::optional<crdt::ScalarValue> stored;
    Write write;
    bool changes;
    // The scalar left under "k" afterwards (none: absent).
    std::optional<crdt::ScalarValue> left;
  };
  auto str = [](std::optional<std::string_view> v) -> Write {
    return [v](const crdt::Document& d, crdt::Transaction& t) {
      return write_doc_string(d, t, kRoot, "k", v);
    };
  };
  auto integer = [](std::optional<std::int64_t> v) -> Write {
    return [v](const crdt::Document& d, crdt::Transaction& t) {
      return write_doc_int(d, t, kRoot, "k", v);
    };
  };
  auto stamp = [](std::optional<std::int64_t> v) -> Write {
    return [v](const crdt::Document& d, crdt::Transaction& t) {
      return write_doc_timestamp(d, t, kRoot, "k", v);
    };
  };
  using S = crdt::ScalarValue;
  const Case cases[] = {
      {"same string", S::str("a"), str("a"), false, S::str("a")},
      {"other string", S::str("a"), str("b"), true, S::str("b")},
      {"none on absent", std::nullopt, str(std::nullopt), false, std::nullopt},
      {"none on other type", S::timestamp(5), str(std::nullopt), false, S::timestamp(5)},
      {"none deletes string", S::str("a"), str(std::nullopt), true, std::nullopt},
      {"string over timestamp", S::timestamp(5), str("x"), true, S::str("x")},
      {"same int", S::integer(-3), integer(-3), false, S::integer(-3)},
      {"same number as uint", S::uint(7), integer(7), false, S::uint(7)},
      {"int over string", S::str("7"), integer(7), true, S::integer(7)},
      {"same timestamp", S::timestamp(9), stamp(9), false, S::timestamp(9)},
      {"timestamp over int", S::integer(9), stamp(9), true, S::timestamp(9)},
      {"none deletes timestamp", S::timestamp(9), stamp(std::nullopt), true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crdt::Document doc(crdt::ActorId(16, 1));
    if (c.stored) put_scalar(doc, "k", *c.stored);
    const auto heads = doc.heads();
    EXPECT_EQ(commit_write(doc, c.write), c.changes);
    EXPECT_EQ(doc.heads() != heads, c.changes);
    auto left = read_doc_scalar(doc, kRoot, "k");
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, c.left);
  }
}

TEST(DocumentsValues, TypedReadsTakeOtherTypesAsAbsent) {
  crdt::Document doc(crdt::ActorId(16, 1));
  put_scalar(doc, "max", crdt::ScalarValue::uint(9223372036854775807ull));
  put_scalar(doc, "over", crdt::ScalarValue::uint(9223372036854775808ull));
  put_scalar(doc, "when", crdt::ScalarValue::timestamp(-12));
  put_scalar(doc, "name", crdt::ScalarValue::str("x"));
  {
    crdt::Transaction tx = doc.transaction();
    ASSERT_TRUE(tx.put_object(kRoot, "list", crdt::ObjType::kList));
    tx.commit(0);
  }
  EXPECT_EQ(*read_doc_int(doc, kRoot, "max"), 9223372036854775807ll);
  EXPECT_EQ(*read_doc_int(doc, kRoot, "over"), std::nullopt);
  EXPECT_EQ(*read_doc_int(doc, kRoot, "when"), std::nullopt);
  EXPECT_EQ(*read_doc_timestamp(doc, kRoot, "when"), -12);
  EXPECT_EQ(*read_doc_timestamp(doc, kRoot, "name"), std::nullopt);
  EXPECT_EQ(*read_doc_string(doc, kRoot, "when"), std::nullopt);
  EXPECT_EQ(*read_doc_map(doc, kRoot, "list"), std::nullopt);
  EXPECT_EQ(*read_doc_text(doc, kRoot, "name"), std::nullopt);
  EXPECT_EQ(*read_doc_scalar(doc, kRoot, "list"), std::nullopt);
  // A key used on a list is the engine's refusal, reported as a CRDT error.
  auto list = doc.get(kRoot, "list");
  auto refused = read_doc_string(doc, (*list)->id, "k");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), DocumentError::Kind::kCrdt);
}

TEST(DocumentsValues, TextWriteSplicesOnlyTheChangedCluster) {
  crdt::Document doc(crdt::ActorId(16, 1));
  put_scalar(doc, "note", crdt::ScalarValue::str("plain"));
  const std::string before = "Opération 🇫🇷 du genou, suites simples, contrôle à six semaines.";
  const std::string after = "Opération 🇧🇪 du genou, suites simples, contrôle à six semaines.";
  // A text over a string scalar replaces the scalar by a text object.
  EXPECT_TRUE(commit_write(doc, [&](const crdt::Document& d, crdt::Transaction& t) {
    return write_doc_text(d, t, kRoot, "note", before);
  }));
  EXPECT_EQ(*read_doc_text(doc, kRoot, "note"), before);
  EXPECT_EQ(*read_doc_string(doc, kRoot, "note"), std::nullopt);
  EXPECT_FALSE(commit_write(doc, [&](const crdt::Document& d, crdt::Transaction& t) {
    return write_doc_text(d, t, kRoot, "note", before);
  }));
  const std::size_t ops_before = doc.get_changes().back().max_op;
  EXPECT_TRUE(commit_write(doc, [&](const crdt::Document& d, crdt::Transaction& t) {
    return write_doc_text(d, t, kRoot, "note", after);
  }));
  EXPECT_EQ(*read_doc_text(doc, kRoot, "note"), after);
  // One flag is two code points: two deletions and two insertions.
  const crdt::ChangeMeta last = doc.get_changes().back();
  EXPECT_EQ(last.max_op - last.start_op + 1, 4u);
  EXPECT_EQ(last.start_op, ops_before + 1);
}

TEST(DocumentsValues, DeepCopyGivesAnEqualStructure) {
  crdt::Document source(crdt::ActorId(16, 1));
  {
    crdt::Transaction tx = source.transaction();
    auto record = *tx.put_object(kRoot, "rec", crdt::ObjType::kMap);
    ASSERT_TRUE(tx.put(record, "n", crdt::ScalarValue::integer(4)));
    auto text = *tx.put_object(record, "t", crdt::ObjType::kText);
    ASSERT_TRUE(tx.splice_text(text, 0, 0, "héllo"));
    auto list = *tx.put_object(record, "items", crdt::ObjType::kList);
    for (std::size_t i = 0; i < 3; ++i) {
      auto item = *tx.insert_object(list, i, crdt::ObjType::kMap);
      ASSERT_TRUE(tx.put(item, "i", crdt::ScalarValue::uint(i)));
    }
    ASSERT_TRUE(tx.insert(list, 3, crdt::ScalarValue::str("tail")));
    tx.commit(0);
  }
  crdt::Document dest(crdt::ActorId(8, 2));
  {
    crdt::Transaction tx = dest.transaction();
    ASSERT_TRUE(copy_doc_value(source, kRoot, tx, kRoot, DocPlace(std::string_view("rec"))));
    ASSERT_TRUE(copy_doc_value(source, kRoot, tx, kRoot, DocPlace(std::string_view("absent"))));
    tx.commit(0);
  }
  auto record = **read_doc_map(dest, kRoot, "rec");
  EXPECT_EQ(*read_doc_int(dest, record, "n"), 4);
  EXPECT_EQ(*read_doc_text(dest, record, "t"), "héllo");
  auto list = (*dest.get(record, "items"))->id;
  ASSERT_EQ(*dest.length(list), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    auto item = (*dest.get(list, i))->id;
    EXPECT_EQ((*read_doc_scalar(dest, item, "i"))->u, i);
  }
  EXPECT_EQ((*dest.get(list, 3))->scalar, crdt::ScalarValue::str("tail"));
  EXPECT_EQ(*dest.keys(kRoot), std::vector<std::string>{"rec"});
  // The copies are the destination's own operations.
  EXPECT_EQ((**read_root_value(dest, "rec")).actor, crdt::ActorId(8, 2));
}

TEST(DocumentsValues, RootValueNamesTheOperationThatPutIt) {
  crdt::Document doc(crdt::ActorId(16, 3));
  crdt::ObjId record;
  {
    crdt::Transaction tx = doc.transaction();
    ASSERT_TRUE(tx.put(kRoot, "a", crdt::ScalarValue::str("x")));
    record = *tx.put_object(kRoot, "rec", crdt::ObjType::kMap);
    tx.commit(0);
  }
  {
    // A later change inside the record does not move the record's id.
    crdt::Transaction tx = doc.transaction();
    ASSERT_TRUE(tx.put(record, "f", crdt::ScalarValue::str("y")));
    tx.commit(0);
  }
  auto a = *read_root_value(doc, "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->actor, crdt::ActorId(16, 3));
  EXPECT_EQ(a->counter, 1u);
  EXPECT_EQ(**read_root_value(doc, "rec"), record);
  EXPECT_EQ(*read_root_value(doc, "none"), std::nullopt);
}

}  // namespace
}  // namespace tavrel::core
