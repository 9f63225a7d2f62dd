// Texts updated by grapheme difference load in the reference engine with
// the same content, and a one-cluster edit of a long text is a small change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crdt/document.h"
#include "crdt/text_update.h"
#include "oracle_support.h"

namespace crdt {
namespace {

std::string temp_path(const char* name) {
  return ::testing::TempDir() + "/" + name + std::to_string(getpid());
}

TEST(TextUpdateOracle, UpdatedTextsLoadInTheReference) {
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += static_cast<char>('a' + i % 26);
  std::string long_edited = long_text;
  long_edited.replace(2500, 1, "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");  // a flag
  const std::vector<std::string> steps = {
      "cafe au lait",
      "caf\x65\xCC\x81 au lait",                                            // combining accent
      "caf\x65\xCC\x81 \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 lait",  // ZWJ sequence
      "line one\r\nline two\nline three",                                   // CRLF
      "line one\nline two\r\nline three",
      "\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",  // flags
      "",
      long_text,
      long_edited,
  };
  Document doc(ActorId(16, 0xab));
  ObjId text;
  {
    auto tx = doc.transaction();
    auto made = tx.put_object(ObjId::root(), "t", ObjType::kText);
    ASSERT_TRUE(made.has_value());
    text = *made;
    tx.commit(1000);
  }
  std::string files;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    auto tx = doc.transaction();
    ASSERT_TRUE(update_text(doc, tx, text, steps[i]).has_value());
    const std::size_t ops = tx.pending_ops();
    tx.commit(1000 + static_cast<std::int64_t>(i));
    if (i + 1 == steps.size()) {
      EXPECT_LE(ops, 3u) << "one changed cluster costs a few operations";
    }
    paths.push_back(temp_path(("text_update_oracle_" + std::to_string(i) + "_").c_str()));
    testing::write_file(paths.back(), doc.save());
    files += " " + paths.back();
  }
  const auto out = nlohmann::json::parse(testing::run_node("sync_oracle.mjs text t" + files));
  ASSERT_EQ(out.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(out[i].is_string() && out[i].get<std::string>() == steps[i]) << "step " << i;
    std::remove(paths[i].c_str());
  }
}

}  // namespace
}  // namespace crdt
