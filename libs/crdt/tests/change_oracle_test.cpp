// Change chunks made by the reference engine in seeded random histories:
// parsing and writing again gives the same bytes, and the same hash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "crdt/change.h"
#include "oracle_support.h"

namespace crdt {
namespace {

TEST(ChangeOracle, ReferenceChangesReencodeByteIdenticalWithSameHash) {
  const std::string out = testing::run_node("history.mjs changes 1 220");
  std::istringstream lines(out);
  std::string line;
  int histories = 0;
  std::size_t changes = 0;
  while (std::getline(lines, line)) {
    auto j = nlohmann::json::parse(line);
    ++histories;
    std::set<std::string> hashes;
    for (const auto& h : j["hashes"]) hashes.insert(h.get<std::string>());
    for (const auto& hex : j["changes"]) {
      auto bytes = from_hex(hex.get<std::string>()).value();
      auto parsed = parse_change(bytes);
      ASSERT_TRUE(parsed) << "seed " << j["seed"] << ": " << crdt_error_message(parsed.error());
      EXPECT_EQ(encode_change(parsed->change), bytes) << "seed " << j["seed"] << " " << hex;
      EXPECT_TRUE(hashes.count(to_hex(parsed->hash))) << "seed " << j["seed"];
      EXPECT_EQ(parsed->hash, hash_of_chunk(bytes));
      ++changes;
    }
  }
  EXPECT_EQ(histories, 220);
  EXPECT_GT(changes, 1000u);
}

}  // namespace
}  // namespace crdt
