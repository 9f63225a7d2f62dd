// Acceptance of the sync protocol: C++ peer processes against reference
// peers over pipes, driven by the Node harness: convergence of random
// concurrent edits, first contact both ways, restart from persisted states,
// a dropped message, the reset path, three peers, and persisted states
// read across engines. Both engines make byte-identical changes for the
// same edits, so each pair's messages are compared one by one with those
// of reference against reference on the same scenario.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "oracle_support.h"

namespace crdt {
namespace {

// The harness runs every scenario in one node process (a few seconds); the
// checks below read its results.

// A pair whose messages all say what reference against reference says
// (heads, need, summaries, the changes carried and their layout) takes the
// same rounds; `diff` names the first message that differs.
void same_messages_as_reference(const nlohmann::json& r) {
  EXPECT_TRUE(r["diff"].is_null()) << "first differing message: " << r["diff"].dump();
  EXPECT_LE(r["rounds"].get<int>(), r["refRounds"].get<int>());
}

void random_concurrent_edits_converge(const nlohmann::json& results) {
  ASSERT_FALSE(results["convergence"].empty());
  int repairs = 0;
  for (const auto& r : results["convergence"]) {
    SCOPED_TRACE(r["pair"].dump() + " seed " + r["seed"].dump());
    EXPECT_TRUE(r["ok"].get<bool>());
    same_messages_as_reference(r);
    repairs += r["repairs"].get<int>();
  }
  // Some scenario mends a Bloom false positive by asking for the change.
  EXPECT_GT(repairs, 0);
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
    SCOPED_TRACE(r["pair"].dump());
    EXPECT_TRUE(r["ok"].get<bool>());
    EXPECT_EQ(r["extra"].get<int>(), 0);
    same_messages_as_reference(r);
  }
  EXPECT_TRUE(results["stateInterop"]["ok"].get<bool>()) << results["stateInterop"].dump();
}

void dropped_message_and_reset_converge(const nlohmann::json& results) {
  for (const char* scenario : {"dropped", "reset"}) {
    ASSERT_EQ(results[scenario].size(), 3u);
    for (const auto& r : results[scenario]) {
      SCOPED_TRACE(std::string(scenario) + " " + r["pair"].dump());
      EXPECT_TRUE(r["ok"].get<bool>());
      EXPECT_LT(r["rounds"].get<int>(), 60) << "round cap reached";
      same_messages_as_reference(r);
    }
  }
}

// Three C++ peers, and two C++ peers with a reference peer between them,
// say what three reference peers say, chunks in the same order (concurrent
// changes of one batch take the same history order in both engines).
void three_peers_converge(const nlohmann::json& results) {
  const auto& r = results["threePeers"];
  EXPECT_TRUE(r["ok"].get<bool>());
  EXPECT_TRUE(r["diff"].is_null()) << "first differing message: " << r["diff"].dump();
  EXPECT_TRUE(r["mixedDiff"].is_null()) << "first differing message: " << r["mixedDiff"].dump();
  EXPECT_LE(r["rounds"].get<int>(), r["refRounds"].get<int>());
  EXPECT_LE(r["mixedRounds"].get<int>(), r["refRounds"].get<int>());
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
  three_peers_converge(results);
}

}  // namespace
}  // namespace crdt
