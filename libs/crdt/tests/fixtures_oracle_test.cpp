// The shared fixtures that the reference loads: crdt-inspect prints what
// the reference's inspect prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "oracle_support.h"

namespace crdt {
namespace {

TEST(FixturesOracle, LoadedFixturesInspectLikeTheReference) {
  const std::string dir = std::string(TAVREL_SHARED_DIR) + "/automerge/fixtures/";
  for (const char* name : {"counter_value_is_ok", "two_change_chunks",
                           "two_change_chunks_compressed", "two_change_chunks_out_of_order"}) {
    const std::string path = dir + name + ".automerge";
    int s1 = -1, s2 = -1;
    const auto mine = nlohmann::json::parse(
        testing::run_command(std::string(CRDT_INSPECT_PATH) + " '" + path + "'", &s1), nullptr,
        false);
    const auto theirs =
        nlohmann::json::parse(testing::run_node("inspect.mjs '" + path + "'", &s2), nullptr, false);
    ASSERT_EQ(s1, 0) << name;
    ASSERT_EQ(s2, 0) << name;
    EXPECT_EQ(mine, theirs) << name;
  }
}

}  // namespace
}  // namespace crdt
