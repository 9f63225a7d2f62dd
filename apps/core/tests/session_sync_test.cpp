/*
 * Checks the sync side of a session in two ways: on bare derived keys, and through a real opened
 * session. The derivation tests copy key bytes out of the key objects and compare them across
 * master keys. The engine tests open a fixture, take its current session and show that its sync
 * engine reports a default status and turns work down without waiting. An operation that counts
 * its calls and destructions reveals what the engine did with it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "foundation/storage/storage_key.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/vault/vault_contexts.h"
#include "interop/device_removal.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "session_fixture.h"

namespace tavrel::core {
namespace {

using testing::CoreFixture;

TEST(SessionSync, ContextLabelsHaveTheirLengthsAndAreAllDistinct) {
  EXPECT_EQ(kRelayChannelKeyContext.size(), 40u);
  EXPECT_EQ(kRelayChannelIdContext.size(), 39u);
  EXPECT_EQ(kPeerLinkKeyContext.size(), 36u);
  EXPECT_EQ(kPeerBeaconKeyContext.size(), 38u);
  // A set drops duplicates, so two equal labels would bring its size below 11.
  const std::set<std::string_view> all = {kRelayChannelKeyContext,
                                          kRelayChannelIdContext,
                                          kPeerLinkKeyContext,
                                          kPeerBeaconKeyContext,
                                          kStorageKeyContext,
                                          vault::kMasterKeyCheckContext,
                                          vault::kPinSlotContext,
                                          vault::kBiometricSlotContext,
                                          vault::kRecoveryCodeChecksumContext,
                                          vault::kRetiredKeyLabel,
                                          procedure_log::kCatalogItemIdContext};
  EXPECT_EQ(all.size(), 11u);
  for (std::string_view label : all) {
    // Accepts printable ASCII, 0x20 to 0x7E. Where char is signed, a byte above 0x7F is negative
    // and fails the first half.
    for (char c : label) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << label;
  }
}

struct KeyBytes {
  crypto::Ed25519PublicKey relay_public;
  RelayChannelId relay_id;
  std::array<std::uint8_t, 32> link;
  std::array<std::uint8_t, 32> beacon;
};

// Copies the bytes out, so they outlive the temporary SyncKeys that the callers pass in.
KeyBytes bytes_of(const SyncKeys& keys) {
  KeyBytes out{keys.relay_channel_signing_key->public_key(), keys.relay_channel_id, {}, {}};
  std::copy(keys.peer_link_key.span().begin(), keys.peer_link_key.span().end(), out.link.begin());
  std::copy(keys.peer_beacon_key.span().begin(), keys.peer_beacon_key.span().end(),
            out.beacon.begin());
  return out;
}

TEST(SessionSync, KeysAreSharedByOneMasterKeyAndChangeWithIt) {
  const KeyBytes one = bytes_of(derive_sync_keys(testing::master_key(0x11).span()));
  const KeyBytes same = bytes_of(derive_sync_keys(testing::master_key(0x11).span()));
  const KeyBytes other = bytes_of(derive_sync_keys(testing::master_key(0x12).span()));
  EXPECT_EQ(one.relay_public, same.relay_public);
  EXPECT_EQ(one.relay_id, same.relay_id);
  EXPECT_EQ(one.link, same.link);
  EXPECT_EQ(one.beacon, same.beacon);
  EXPECT_NE(one.relay_public, other.relay_public);
  EXPECT_NE(one.relay_id, other.relay_id);
  EXPECT_NE(one.link, other.link);
  EXPECT_NE(one.beacon, other.beacon);
  // The channel id is the one a peer checks from the public key; the four
  // values differ from each other.
  EXPECT_EQ(relay_channel_id_of(one.relay_public), one.relay_id);
  const std::set<std::array<std::uint8_t, 32>> distinct = {one.relay_public, one.relay_id, one.link,
                                                           one.beacon};
  EXPECT_EQ(distinct.size(), 4u);
}

class CountedOperation final : public EngineOperation {
 public:
  CountedOperation(int& calls, int& drops) : calls_(calls), drops_(drops) {}
  // Counts destruction, which shows whether the engine released an operation it never ran.
  ~CountedOperation() override { ++drops_; }
  bool call() && override {
    ++calls_;
    return true;
  }

 private:
  int& calls_;
  int& drops_;
};

TEST(SessionSync, TheStandInEngineRefusesEverythingAtOnce) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  const std::shared_ptr<Session> session = core.current();
  const SyncEngine& engine = *session->sync;
  EXPECT_EQ(sync_status_snapshot(engine), EngineStatus{});

  // Declared before the operation, which holds references to both counters and increments one in
  // its destructor.
  int calls = 0;
  int drops = 0;
  const auto started = std::chrono::steady_clock::now();
  const EngineOutcome outcome = run_on_peers_within(
      engine, std::make_unique<CountedOperation>(calls, drops), std::chrono::seconds(20));
  push_to_peers_within(engine, std::chrono::seconds(5));
  // The two limits add up to 25 seconds, so finishing within one second proves that neither call
  // waited for its limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(outcome.outcome, EngineOutcome::kDevicesAway);
  EXPECT_TRUE(outcome.devices.empty());
  EXPECT_EQ(calls, 0);
  // The operation was destroyed exactly once and never called; an engine that kept it would leave
  // this at 0.
  EXPECT_EQ(drops, 1);
}

TEST(SessionSync, RemovalIsAnnouncedOnlyWhileConnected) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  const std::shared_ptr<Session> session = core.current();
  // Subscribes before the announcement, since a change sent earlier might not reach this listener
  // and the check below would prove nothing.
  ChangeReceiver listener = session->documents->changes.subscribe();
  announce_device_removal(*session);
  EXPECT_FALSE(listener.try_receive());
  EXPECT_TRUE(removed_device_ids(session->devices).empty());
  auto records = list_device_records(session->devices);
  ASSERT_TRUE(records);
  // The announcement leaves the device list as it was, with its single record and no removed id.
  EXPECT_EQ(records->size(), 1u);
}

}  // namespace
}  // namespace tavrel::core
