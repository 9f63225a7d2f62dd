// The shared reference material: documents the reference refuses, inputs
// that once crashed it, and the cross-implementation exemplar.
#include <gtest/gtest.h>

#include <filesystem>

#include "crdt/document.h"
#include "oracle_support.h"

namespace crdt {
namespace {

namespace fs = std::filesystem;

const std::string kAutomerge = std::string(TAVREL_SHARED_DIR) + "/automerge";

TEST(Fixtures, RefusesWhatTheReferenceRefuses) {
  for (const char* name :
       {"64bit_obj_id_change", "64bit_obj_id_doc", "counter_value_has_incorrect_meta",
        "counter_value_is_overlong", "broken_zero_width_mark"}) {
    const auto bytes = testing::read_file(kAutomerge + "/fixtures/" + name + ".automerge");
    ASSERT_FALSE(bytes.empty()) << name;
    auto doc = Document::load(bytes, ActorId(16, 1));
    EXPECT_FALSE(doc) << name;
    // Applied to a document that has content, it leaves the content as it was.
    Document d(ActorId(16, 1));
    auto tx = d.transaction();
    ASSERT_TRUE(tx.put(ObjId::root(), "kept", ScalarValue::integer(1)));
    tx.commit(0);
    const auto heads = d.heads();
    EXPECT_FALSE(d.load_incremental(bytes)) << name;
    EXPECT_EQ(d.heads(), heads) << name;
    EXPECT_EQ(d.keys(ObjId::root()).value(), std::vector<std::string>{"kept"}) << name;
  }
}

TEST(Fixtures, RefusesEveryFuzzCrasher) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kAutomerge + "/fuzz-crashers")) {
    const auto bytes = testing::read_file(entry.path().string());
    auto doc = Document::load(bytes, ActorId(16, 1));
    EXPECT_FALSE(doc) << entry.path().filename();
    ++files;
  }
  EXPECT_EQ(files, 8);
}

TEST(Fixtures, ExemplarHoldsTheListedValues) {
  auto doc = Document::load(testing::read_file(kAutomerge + "/interop/exemplar"), ActorId(16, 1));
  ASSERT_TRUE(doc);
  const ObjId root = ObjId::root();
  auto scalar = [&](const char* key) { return doc->get(root, key).value().value().scalar; };
  const std::string flags =
      "\xf0\x9f\x87\xac\xf0\x9f\x87\xa7\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f"
      "\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa7\xe2\x80\x8d\xf0\x9f\x91\xa6"
      "\xf0\x9f\x98\x80";
  EXPECT_EQ(scalar("title"), ScalarValue::str("Hello " + flags));
  auto notes = doc->get(root, "notes").value().value();
  ASSERT_TRUE(notes.is_object);
  EXPECT_EQ(notes.obj_type, ObjType::kText);
  EXPECT_EQ(doc->text(notes.id).value(), flags);
  EXPECT_EQ(scalar("timestamp"), ScalarValue::timestamp(-905182979000));
  EXPECT_EQ(scalar("location"), ScalarValue::str("https://automerge.org/"));
  EXPECT_EQ(scalar("counter"), ScalarValue::counter(5));
  EXPECT_EQ(scalar("int"), ScalarValue::integer(-4));
  EXPECT_EQ(scalar("uint"), ScalarValue::uint(18446744073709551615u));
  EXPECT_EQ(scalar("fp"), ScalarValue::f64(3.14159267));
  EXPECT_EQ(scalar("bytes"), ScalarValue::bytes("\x85\x6f\x4a\x83"));
  EXPECT_EQ(scalar("bool"), ScalarValue::boolean(true));
}

}  // namespace
}  // namespace crdt
