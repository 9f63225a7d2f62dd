// Same script, same bytes: random three-actor edit scripts made with the
// reference engine, replayed in ours, give every commit the same change
// hash, and the same documents.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "crdt/document.h"
#include "oracle_support.h"

namespace crdt {
namespace {

using nlohmann::json;

std::int64_t as_int(const json& v) {
  return v.is_string() ? std::stoll(v.get<std::string>()) : v.get<std::int64_t>();
}
std::uint64_t as_uint(const json& v) {
  return v.is_string() ? std::stoull(v.get<std::string>()) : v.get<std::uint64_t>();
}

ScalarValue scalar(const std::string& type, const json& v) {
  if (type == "str") return ScalarValue::str(v.get<std::string>());
  if (type == "int") return ScalarValue::integer(as_int(v));
  if (type == "uint") return ScalarValue::uint(as_uint(v));
  if (type == "f64") return ScalarValue::f64(v.get<double>());
  if (type == "boolean") return ScalarValue::boolean(v.get<bool>());
  if (type == "null") return ScalarValue::null();
  if (type == "timestamp") return ScalarValue::timestamp(as_int(v));
  if (type == "counter") return ScalarValue::counter(as_int(v));
  if (type == "bytes") {
    auto b = from_hex(v.get<std::string>()).value();
    return ScalarValue::bytes(std::string(b.begin(), b.end()));
  }
  ADD_FAILURE() << "unknown type " << type;
  return ScalarValue::null();
}

ObjType kind(const std::string& k) {
  return k == "text" ? ObjType::kText : k == "list" ? ObjType::kList : ObjType::kMap;
}

// Applies one recorded op; the object ids the reference returned must be
// ours too.
void apply(Transaction& tx, const json& op) {
  const std::string name = op["op"];
  const ObjId obj = OpId::parse(op["obj"].get<std::string>()).value();
  if (name == "put") {
    ASSERT_TRUE(tx.put(obj, op["key"].get<std::string>(), scalar(op["type"], op["value"])));
  } else if (name == "putObject") {
    auto id = tx.put_object(obj, op["key"].get<std::string>(), kind(op["kind"]));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->to_string(), op["id"].get<std::string>());
  } else if (name == "insert") {
    ASSERT_TRUE(tx.insert(obj, op["index"].get<std::size_t>(), scalar(op["type"], op["value"])));
  } else if (name == "insertObject") {
    auto id = tx.insert_object(obj, op["index"].get<std::size_t>(), kind(op["kind"]));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->to_string(), op["id"].get<std::string>());
  } else if (name == "delete") {
    if (op.contains("index"))
      ASSERT_TRUE(tx.remove(obj, op["index"].get<std::size_t>()));
    else
      ASSERT_TRUE(tx.remove(obj, op["key"].get<std::string>()));
  } else if (name == "increment") {
    ASSERT_TRUE(tx.increment(obj, op["key"].get<std::string>(), op["by"].get<std::int64_t>()));
  } else if (name == "splice") {
    ASSERT_TRUE(tx.splice_text(obj, op["pos"].get<std::size_t>(), op["del"].get<std::size_t>(),
                               op["text"].get<std::string>()));
  } else {
    FAIL() << "unknown op " << name;
  }
}

TEST(ScriptOracle, SameScriptGivesTheSameChangeHashes) {
  const std::string out = testing::run_node("history.mjs scripts 1 60");
  std::istringstream lines(out);
  std::string line;
  int scripts = 0, commits = 0;
  while (std::getline(lines, line)) {
    const json s = json::parse(line);
    ++scripts;
    std::vector<Document> docs;
    for (const auto& a : s["actors"]) docs.emplace_back(from_hex(a.get<std::string>()).value());
    for (const auto& step : s["steps"]) {
      if (step.contains("merge")) {
        auto& into = docs[step["merge"][0].get<std::size_t>()];
        const auto& from = docs[step["merge"][1].get<std::size_t>()];
        ASSERT_TRUE(into.apply_changes(from.get_changes_since(into.heads())));
        continue;
      }
      auto& doc = docs[step["actor"].get<std::size_t>()];
      auto tx = doc.transaction();
      for (const auto& op : step["ops"]) {
        apply(tx, op);
        if (::testing::Test::HasFatalFailure()) return;
      }
      const std::string message =
          step["message"].is_null() ? "" : step["message"].get<std::string>();
      const auto hash = tx.commit(step["time"].get<std::int64_t>(), message);
      if (step["hash"].is_null()) {
        EXPECT_FALSE(hash) << "seed " << s["seed"];
      } else {
        ASSERT_TRUE(hash) << "seed " << s["seed"];
        EXPECT_EQ(to_hex(doc.get_change_by_hash(*hash).value()), step["bytes"].get<std::string>())
            << "seed " << s["seed"];
        EXPECT_EQ(to_hex(*hash), step["hash"].get<std::string>()) << "seed " << s["seed"];
        ++commits;
      }
    }
  }
  EXPECT_EQ(scripts, 60);
  EXPECT_GT(commits, 300);
}

}  // namespace
}  // namespace crdt
