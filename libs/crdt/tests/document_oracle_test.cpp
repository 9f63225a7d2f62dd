// Documents against the reference engine, both directions: our loader and
// crdt-inspect on the reference's saves, the reference's loader on ours, and
// the columns of a canonical re-save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "chunk.h"
#include "column_layout.h"
#include "crdt/document.h"
#include "large_document.h"
#include "oracle_support.h"

namespace crdt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A Node script writes seeded histories into a temporary directory once, before the first test,
// and the tests find them by name: a seed's ".full" save, its ".inc.N" chunks and its ".json"
// description. Most comparisons are of the JSON printed by two inspect commands, ours and the
// reference's, run through the shell on the same files. Saves made by the tests go into the same
// directory under an "ours." prefix, apart from the generated ones. The re-save test runs no
// command and compares parsed columns instead.
constexpr int kFirstSeed = 1;
constexpr int kHistories = 40;

class DocumentOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    dir_ = new fs::path(fs::temp_directory_path() / ("crdt_oracle_" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    int status = 0;
    testing::run_node("history.mjs docs " + std::to_string(kFirstSeed) + " " +
                          std::to_string(kHistories) + " " + dir_->string(),
                      &status);
    ASSERT_EQ(status, 0);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }
  static fs::path file(const std::string& name) { return *dir_ / name; }
  // The incremental chunks of a seed, in the order written.
  static std::vector<std::string> chunks(int seed) {
    std::vector<std::string> out;
    // Chunks are numbered from 0 and the first missing number ends the list: with 7.inc.0 and
    // 7.inc.1 on disk, seed 7 stops at 7.inc.2. A seed without chunks gives an empty list.
    for (int i = 0;; ++i) {
      const auto p = file(std::to_string(seed) + ".inc." + std::to_string(i));
      if (!fs::exists(p)) break;
      out.push_back(p.string());
    }
    return out;
  }
  static json inspect_with(const std::string& prefix, const std::vector<std::string>& files,
                           int* status) {
    std::string cmd = prefix;
    // The quotes keep a path with spaces as one shell argument, so a path must not itself hold a
    // single quote.
    for (const auto& f : files) cmd += " '" + f + "'";
    const std::string out = testing::run_command(cmd, status);
    // Output that is not JSON gives a discarded value instead of an exception, which leaves the
    // caller's status check to report a failed command.
    return json::parse(out, nullptr, false);
  }
  static json ours(const std::vector<std::string>& files, int* status) {
    return inspect_with(CRDT_INSPECT_PATH, files, status);
  }
  static json theirs(const std::vector<std::string>& files, int* status) {
    // The assignment in front of node sets the variable for that one command only.
    std::string prefix = "AUTOMERGE_ENTRY='" + std::string(TAVREL_NODE_MODULES) +
                         "/@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js' node " +
                         testing::oracle_dir() + "/inspect.mjs";
    return inspect_with(prefix, files, status);
  }
  static Document load_all(int seed) {
    // Edits a caller makes on the returned document are written under this actor.
    auto doc =
        Document::load(testing::read_file(file(std::to_string(seed) + ".full")), ActorId(16, 0xdd));
    EXPECT_TRUE(doc);
    for (const auto& c : chunks(seed)) EXPECT_TRUE(doc->load_incremental(testing::read_file(c)));
    return std::move(*doc);
  }
  static fs::path* dir_;
};
fs::path* DocumentOracle::dir_ = nullptr;

TEST_F(DocumentOracle, InspectOfReferenceSavesAndChunksEqualsTheReference) {
  for (int seed = kFirstSeed; seed < kFirstSeed + kHistories; ++seed) {
    std::vector<std::string> files{file(std::to_string(seed) + ".full").string()};
    for (const auto& c : chunks(seed)) files.push_back(c);
    // Starts as a failure, so that only a status set by the command can pass the check.
    int status = -1;
    const json mine = ours(files, &status);
    ASSERT_EQ(status, 0) << "seed " << seed;
    const json expected = json::parse(testing::read_file(file(std::to_string(seed) + ".json")));
    EXPECT_EQ(mine, expected) << "seed " << seed;
  }
}

TEST_F(DocumentOracle, ReferenceLoadsOurFullAndIncrementalSaves) {
  std::vector<std::vector<std::string>> lists;
  std::vector<json> mine;
  for (int seed = kFirstSeed; seed < kFirstSeed + kHistories; ++seed) {
    Document doc = load_all(seed);
    const auto full = file("ours." + std::to_string(seed) + ".full").string();
    // The full save also resets what counts as unsaved, so the first incremental save below holds
    // only the first local commit.
    testing::write_file(full, doc.save());
    // Local edits after the save, each persisted as an incremental save.
    std::vector<std::string> files{full};
    for (int i = 0; i < 3; ++i) {
      auto tx = doc.transaction();
      // The value differs by seed and round, so mixed-up files show: seed 7 writes 70, 71 and 72.
      ASSERT_TRUE(tx.put(ObjId::root(), "ours", ScalarValue::integer(seed * 10 + i)));
      auto text = tx.put_object(ObjId::root(), "ours_text", ObjType::kText);
      ASSERT_TRUE(text);
      // The text mixes one-, two- and four-byte UTF-8: 6 code points in 10 bytes, or 7 UTF-16
      // units, so an engine counting in the wrong unit would differ.
      ASSERT_TRUE(tx.splice_text(*text, 0, 0, "caf\xc3\xa9 \xf0\x9f\x98\x80"));
      ASSERT_TRUE(tx.commit(1800000000000 + i, "local"));
      const auto inc = file("ours." + std::to_string(seed) + ".inc." + std::to_string(i)).string();
      testing::write_file(inc, doc.save_incremental());
      files.push_back(inc);
    }
    int status = -1;
    mine.push_back(ours(files, &status));
    ASSERT_EQ(status, 0);
    lists.push_back(files);
  }
  const auto list_file = file("lists.json").string();
  const std::string text = json(lists).dump();
  testing::write_file(list_file, std::vector<std::uint8_t>(text.begin(), text.end()));
  int status = -1;
  // The reference reads the lists in a single process and must answer in their order, since result
  // i is compared with seed kFirstSeed + i. The flag passes through the file quoting unharmed, as
  // the shell strips the quotes.
  const json reference = theirs({"--batch", list_file}, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(reference.size(), mine.size());
  for (std::size_t i = 0; i < mine.size(); ++i)
    EXPECT_EQ(mine[i], reference[i]) << "seed " << kFirstSeed + static_cast<int>(i);
}

// A save large enough to be encoded on helper threads reads the same in the
// reference engine as in ours.
TEST_F(DocumentOracle, ReferenceLoadsOurSaveOfALargeDocument) {
  Document doc = testing::large_document();
  const auto path = file("ours.large.full").string();
  testing::write_file(path, doc.save());
  int status = -1;
  const json mine = ours({path}, &status);
  ASSERT_EQ(status, 0);
  const json reference = theirs({path}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(mine, reference);
}

// The inflated columns of a document chunk.
std::vector<RawColumn> columns_of(const std::vector<std::uint8_t>& save) {
  // The reader only moves forward, so the fields are taken in body order: actors, heads, both
  // column tables, then the change data and the op data.
  ByteReader r(save);
  auto chunk = read_chunk(r).value();
  ByteReader b(chunk.body);
  const auto nactors = b.uleb().value();
  for (std::uint64_t i = 0; i < nactors; ++i) (void)b.prefixed_bytes().value();
  const auto nheads = b.uleb().value();
  (void)b.bytes(32 * nheads).value();
  // Both tables come before any column data, so the op table has to be read before the change
  // columns.
  auto change_meta = read_column_meta(b).value();
  auto op_meta = read_column_meta(b).value();
  auto cols = read_column_data(b, change_meta).value();
  // A spec of 0x15 in both tables becomes 0x10015 for the change column and stays 0x15 for the op
  // column.
  for (auto& c : cols) c.spec |= 0x10000;  // keep change and op columns apart
  auto op_cols = read_column_data(b, op_meta);
  if (op_cols)
    for (auto& c : *op_cols) cols.push_back(std::move(c));
  return cols;
}

TEST_F(DocumentOracle, ResaveOfReferenceFullSaveHasTheSameColumns) {
  for (int seed = kFirstSeed; seed < kFirstSeed + kHistories; ++seed) {
    const auto reference = testing::read_file(file(std::to_string(seed) + ".full"));
    // Only the full save is loaded, without the seed's chunks, so that both sides hold the same
    // changes.
    auto doc = Document::load(reference, ActorId(16, 0xdd));
    ASSERT_TRUE(doc) << "seed " << seed;
    const auto resaved = doc->save();
    // Comparing inflated columns lets the two saves differ in their compressed bytes.
    const auto a = columns_of(reference);
    const auto b = columns_of(resaved);
    // Must stop the test on a mismatch, because the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.size(), b.size()) << "seed " << seed;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].spec, b[i].spec) << "seed " << seed;
      EXPECT_EQ(a[i].data, b[i].data) << "seed " << seed << " column " << std::hex << a[i].spec;
    }
  }
}

}  // namespace
}  // namespace crdt
