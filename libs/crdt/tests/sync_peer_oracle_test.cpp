// Acceptance of the sync protocol: C++ peer processes against reference
// peers over pipes, driven by the Node harness: convergence of random
// concurrent edits, first contact both ways, restart from persisted states,
// a dropped message, the reset path, three C++ peers, and persisted states
// read across engines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "oracle_support.h"

namespace crdt {
namespace {

// The harness runs every scenario in one node process (a few seconds); the
// checks below read its results.
void random_concurrent_edits_converge(const nlohmann::json& results) {
  ASSERT_FALSE(results["convergence"].empty());
  for (const auto& r : results["convergence"]) {
    SCOPED_TRACE(r.dump());
    EXPECT_TRUE(r["ok"].get<bool>());
    // At most one round beyond reference against reference.
    EXPECT_LE(r["rounds"].get<int>(), r["refRounds"].get<int>() + 1);
  }
}

// An empty peer gets the whole document as one document chunk, whichever
// side speaks first, in the rounds reference against reference takes.
void first_contact_converges_both_ways(const nlohmann::json& results) {
  ASSERT_EQ(results["firstContact"].size(), 8u);
  for (const auto& r : results["firstContact"]) {
    SCOPED_TRACE(r.dump());
    EXPECT_TRUE(r["ok"].get<bool>());
    EXPECT_GE(r["docChunks"].get<int>(), 1);
    EXPECT_EQ(r["changeChunks"].get<int>(), 0);
    for (const auto& ref : results["firstContact"]) {
      if (ref["full"] == "ref" && ref["empty"] == "ref" && ref["fullStarts"] == r["fullStarts"]) {
        EXPECT_EQ(r["rounds"].get<int>(), ref["rounds"].get<int>());
        EXPECT_EQ(r["docChunks"].get<int>(), ref["docChunks"].get<int>());
      }
    }
  }
}

void restart_sends_nothing_extra(const nlohmann::json& results) {
  for (const auto& r : results["persisted"]) {
    SCOPED_TRACE(r.dump());
    EXPECT_TRUE(r["ok"].get<bool>());
    EXPECT_EQ(r["extra"].get<int>(), 0);
  }
  EXPECT_TRUE(results["stateInterop"]["ok"].get<bool>()) << results["stateInterop"].dump();
}

void dropped_message_and_reset_converge(const nlohmann::json& results) {
  for (const char* scenario : {"dropped", "reset"}) {
    ASSERT_EQ(results[scenario].size(), 3u);
    for (const auto& r : results[scenario]) {
      SCOPED_TRACE(std::string(scenario) + " " + r.dump());
      EXPECT_TRUE(r["ok"].get<bool>());
      EXPECT_LT(r["rounds"].get<int>(), 60) << "round cap reached";
    }
  }
}

void three_cpp_peers_converge(const nlohmann::json& results) {
  EXPECT_TRUE(results["threePeers"]["ok"].get<bool>()) << results["threePeers"].dump();
}

TEST(SyncPeerOracle, CppPeersAgainstReferencePeersOverPipes) {
  int status = 0;
  const std::string out =
      testing::run_node(std::string("sync_harness.mjs ") + CRDT_SYNC_PEER_PATH, &status);
  ASSERT_EQ(status, 0) << out;
  const auto results = nlohmann::json::parse(out);
  random_concurrent_edits_converge(results);
  first_contact_converges_both_ways(results);
  restart_sends_nothing_extra(results);
  dropped_message_and_reset_converge(results);
  three_cpp_peers_converge(results);
}

}  // namespace
}  // namespace crdt
