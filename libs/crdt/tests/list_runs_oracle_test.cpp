// Texts and lists edited inside their runs (inserts in the middle,
// deletions, overwrites, concurrent inserts at one place, rolled-back
// edits) read the same in the reference engine, loaded from our full save
// and from our change chunks, as in ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crdt/document.h"
#include "oracle_support.h"

namespace crdt {
namespace {

using nlohmann::json;

std::string runs_temp_path(const std::string& name) {
  return ::testing::TempDir() + "/list_runs_oracle_" + name + "_" + std::to_string(getpid());
}

json inspect_files(const std::string& prefix, const std::vector<std::string>& files) {
  std::string cmd = prefix;
  for (const auto& f : files) cmd += " '" + f + "'";
  int status = -1;
  const std::string out = testing::run_command(cmd, &status);
  EXPECT_EQ(status, 0) << cmd;
  return json::parse(out, nullptr, false);
}

TEST(ListRunsOracle, EditsInsideRunsReadAsInTheReference) {
  const ObjId root = ObjId::root();
  Document a(ActorId(16, 0x1a));
  Document b(ActorId(16, 0x2b));
  ObjId text, list;
  {
    auto tx = a.transaction();
    text = tx.put_object(root, "text", ObjType::kText).value();
    list = tx.put_object(root, "list", ObjType::kList).value();
    ASSERT_TRUE(tx.splice_text(text, 0, 0, "the quick brown fox jumps"));
    for (std::size_t i = 0; i < 8; ++i)
      ASSERT_TRUE(tx.insert(list, i, ScalarValue::str(std::string(1, static_cast<char>('a' + i)))));
    tx.commit(1700000000000);
  }
  ASSERT_TRUE(b.apply_changes(a.get_changes_since({})));
  for (int round = 0; round < 4; ++round) {
    const auto base = a.heads();
    {
      auto tx = a.transaction();
      ASSERT_TRUE(tx.splice_text(text, 4 + round, 0, "very "));
      ASSERT_TRUE(tx.splice_text(text, 1, 2, "\xc3\xa9"));
      ASSERT_TRUE(tx.put(list, 2 + round, ScalarValue::integer(round)));
      tx.commit(1700000000100 + round);
    }
    {
      auto tx = b.transaction();
      ASSERT_TRUE(tx.splice_text(text, 4 + round, 0, "\xf0\x9f\x98\x80 "));
      const std::size_t n = b.length(text).value();
      ASSERT_TRUE(tx.splice_text(text, n - 1, 1, ""));
      ASSERT_TRUE(tx.splice_text(text, n - 3, 1, ""));
      ASSERT_TRUE(tx.remove(list, 1));
      ASSERT_TRUE(tx.insert(list, 3, ScalarValue::str("zz")));
      tx.commit(1700000000200 + round);
    }
    {
      auto tx = a.transaction();
      ASSERT_TRUE(tx.splice_text(text, 2, 6, "rolled back"));
      tx.rollback();
    }
    ASSERT_TRUE(a.apply_changes(b.get_changes_since(base)));
    ASSERT_TRUE(b.apply_changes(a.get_changes_since(base)));
    ASSERT_EQ(a.text(text).value(), b.text(text).value());
  }
  const std::string full = runs_temp_path("full");
  testing::write_file(full, a.save());
  std::vector<std::string> chunks;
  const auto changes = b.get_changes_since({});
  for (std::size_t i = 0; i < changes.size(); ++i) {
    chunks.push_back(runs_temp_path("change" + std::to_string(i)));
    testing::write_file(chunks.back(), changes[i]);
  }
  const std::string reference =
      "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
      "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " + testing::oracle_dir() +
      "/inspect.mjs";
  const json mine = inspect_files(CRDT_INSPECT_PATH, {full});
  ASSERT_TRUE(mine.is_object());
  EXPECT_EQ(mine, inspect_files(reference, {full}));
  // The first change is a document of its own; the rest go on top of it.
  std::vector<std::string> from_changes = chunks;
  EXPECT_EQ(inspect_files(CRDT_INSPECT_PATH, from_changes), inspect_files(reference, from_changes));
  std::remove(full.c_str());
  for (const auto& c : chunks) std::remove(c.c_str());
}

}  // namespace
}  // namespace crdt
