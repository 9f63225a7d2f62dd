// Batches of concurrent changes from several actors, shuffled, some
// repeated, delivered in one to four batches by apply_changes or
// load_incremental: after each batch the history order (hence the change
// lists and saves) and the missing dependencies are the reference engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "crdt/document.h"
#include "oracle_support.h"

namespace crdt {
namespace {

std::vector<std::string> history_of(const Document& doc) {
  std::vector<std::string> out;
  for (const auto& m : doc.get_changes()) out.push_back(to_hex(m.hash));
  return out;
}

TEST(BatchOrderOracle, HistoryOrderAndQueueFollowTheReference) {
  const std::string out = testing::run_node("batches.mjs 1 200");
  std::istringstream lines(out);
  std::string line;
  int scenarios = 0;
  int queued_batches = 0;
  while (std::getline(lines, line)) {
    const auto j = nlohmann::json::parse(line);
    const std::string seed = "seed " + j["seed"].dump();
    ++scenarios;
    std::vector<std::vector<std::uint8_t>> changes;
    for (const auto& c : j["changes"]) changes.push_back(from_hex(c.get<std::string>()).value());
    Document doc(ActorId(16, 0xff));
    int step = 0;
    for (const auto& batch : j["batches"]) {
      ++step;
      std::vector<std::vector<std::uint8_t>> chunks;
      for (const auto& i : batch["changes"]) chunks.push_back(changes.at(i.get<std::size_t>()));
      if (batch["via"] == "apply") {
        ASSERT_TRUE(doc.apply_changes(chunks)) << seed << " batch " << step;
      } else {
        std::vector<std::uint8_t> all;
        for (const auto& c : chunks) all.insert(all.end(), c.begin(), c.end());
        ASSERT_TRUE(doc.load_incremental(all)) << seed << " batch " << step;
      }
      EXPECT_EQ(history_of(doc), batch["history"].get<std::vector<std::string>>())
          << seed << " batch " << step;
      auto missing = batch["missing"].get<std::vector<std::string>>();
      std::sort(missing.begin(), missing.end());
      std::vector<std::string> ours;
      for (const auto& h : doc.missing_deps()) ours.push_back(to_hex(h));
      EXPECT_EQ(ours, missing) << seed << " batch " << step;
      if (!missing.empty()) ++queued_batches;
    }
    // The order survives a save and a load.
    auto reloaded = Document::load(doc.save(), ActorId(16, 0xee));
    ASSERT_TRUE(reloaded) << seed;
    EXPECT_EQ(history_of(*reloaded), history_of(doc)) << seed;
  }
  EXPECT_EQ(scenarios, 200);
  EXPECT_GT(queued_batches, 50);  // the queue takes part, not only single batches
}

}  // namespace
}  // namespace crdt
