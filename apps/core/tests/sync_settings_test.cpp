// The stored sync settings and the last-synced times, over a real sealed
// store.
#include "foundation/sync/sync_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/sync/admission.h"
#include "foundation/sync/link/link_verdict.h"
#include "session_fixture.h"

namespace tavrel::core::testing {
namespace {

// The stored form is a relay tag (0 or 1), for tag 1 a length and the address, then the enabled
// byte (0 or 1).
TEST(SyncSettingsTest, DecodingTable) {
  const std::string relay = "wss://a/";
  // The address has 8 bytes, and a length below 0x80 fits in one byte.
  Bytes with_relay = {1, static_cast<std::uint8_t>(relay.size())};
  with_relay.insert(with_relay.end(), relay.begin(), relay.end());
  with_relay.push_back(1);
  struct Case {
    const char* name;
    Bytes bytes;
    SyncSettings settings;
  };
  // Rows that expect {} are values the decoder must give up on as a whole, keeping no part of
  // them. Length 5 has only two bytes after it, 0x80 announces a further length byte that is
  // absent, and 0x28 cannot continue the sequence that 0xc3 starts. The 11-byte length would come
  // to 0 if it were read, but a 64-bit varint has at most ten bytes.
  const Case cases[] = {
      {"enabled, no relay", {0x00, 0x01}, {std::nullopt, true}},
      {"disabled, no relay", {0x00, 0x00}, {std::nullopt, false}},
      {"trailing byte ignored", {0x00, 0x01, 0xff}, {std::nullopt, true}},
      {"empty relay address", {0x01, 0x00, 0x01}, {std::string(), true}},
      {"relay address", with_relay, {relay, true}},
      {"empty value", {}, {}},
      {"no enabled byte", {0x00}, {}},
      {"enabled byte 2", {0x00, 0x02}, {}},
      {"relay tag 2", {0x02, 0x01}, {}},
      {"length past the end", {0x01, 0x05, 'a', 0x01}, {}},
      {"length cut", {0x01, 0x80}, {}},
      {"length of 11 bytes",
       {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x01},
       {}},
      {"invalid UTF-8", {0x01, 0x02, 0xc3, 0x28, 0x01}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_sync_settings(c.bytes), c.settings) << c.name;
  }
  EXPECT_EQ(encode_sync_settings({std::nullopt, true}), (Bytes{0x00, 0x01}));
}

TEST(SyncSettingsTest, StoreRoundTripAndDefaults) {
  CoreFixture core;
  const SealedStore store = core.store();
  // The outer result tells whether the store could be read; a setting never saved is a success
  // that holds the defaults.
  auto absent = load_sync_settings(store);
  ASSERT_TRUE(absent);
  EXPECT_EQ(*absent, SyncSettings{});
  // A 200-byte address takes a two-byte length (0xC8 0x01).
  const SyncSettings long_relay{std::string(200, 'a'), true};
  const Bytes encoded = encode_sync_settings(long_relay);
  // Byte 0 is the relay tag, so the length starts here. The low seven bits of 200 are 0x48, which
  // with the continuation bit makes 0xC8, and 200 >> 7 leaves 1.
  EXPECT_EQ(encoded[1], 0xc8);
  EXPECT_EQ(encoded[2], 0x01);
  ASSERT_TRUE(save_sync_settings(store, long_relay));
  auto loaded = load_sync_settings(store);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, long_relay);
  // A damaged value reads as the default, not as an error.
  ASSERT_TRUE(put_sealed_setting(store, kSyncSettingsKey, Bytes{0x02}));
  loaded = load_sync_settings(store);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, SyncSettings{});
}

TEST(SyncSettingsTest, LastSyncedTimes) {
  CoreFixture core;
  const SealedStore store = core.store();
  ids::DeviceId::Bytes raw{};
  raw.fill(0xab);
  const ids::DeviceId peer(raw);
  // Two layers again: the read succeeds, and the empty optional inside means never synced.
  auto none = last_synced_at(store, peer);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  using namespace std::chrono;
  // 1970-01-01T00:00:00.9999Z is stored as 999 ms.
  ASSERT_TRUE(save_last_synced_at(store, peer, system_clock::time_point(microseconds(999900))));
  const std::string key = "sync.synced.abababababababababababababababab";
  // Reading the raw setting pins both the key, which ends in the peer id as lower-case hex, and
  // the stored bytes. A change to either would orphan times already saved.
  auto stored = get_sealed_setting(store, key);
  ASSERT_TRUE(stored && *stored);
  // 1998 is 0x7CE: its low seven bits, 0x4E, with the continuation bit give 0xCE, and 1998 >> 7 is
  // 15, or 0x0F.
  EXPECT_EQ(**stored, (Bytes{0xce, 0x0f}));  // zig-zag 999 = 1998
  auto read = last_synced_at(store, peer);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, system_clock::time_point(milliseconds(999)));
  // Undecodable or out of range reads as never synced.
  ASSERT_TRUE(put_sealed_setting(store, key, Bytes{0x80}));
  EXPECT_FALSE(*last_synced_at(store, peer));
  ASSERT_TRUE(
      put_sealed_setting(store, "sync.synced.abababababababababababababababab",
                         Bytes{0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
  // The ten bytes decode to 2^64 - 2, which zig-zag turns into 2^63 - 1 milliseconds, more than a
  // clock counting in microseconds or nanoseconds can hold.
  EXPECT_FALSE(*last_synced_at(store, peer));
}

TEST(AdmitPeerTest, FirstMatchingRuleDecides) {
  auto id = [](std::uint8_t fill) {
    ids::DeviceId::Bytes raw{};
    raw.fill(fill);
    return ids::DeviceId(raw);
  };
  auto key = [](std::uint8_t fill) {
    ids::DeviceKey::Bytes raw{};
    raw.fill(fill);
    return ids::DeviceKey(raw);
  };
  DeviceRecord keyed;
  keyed.id = id(1);
  keyed.key = key(1);
  DeviceRecord keyless;
  keyless.id = id(2);
  DeviceRecord shadow = keyed;  // a later record of the same id does not decide
  shadow.key = key(9);
  const std::vector<DeviceRecord> records = {keyed, keyless, shadow};
  // Id 1 is also in the records and id 7 is not, so removal is tried both against a matching
  // record and without one.
  const std::vector<ids::DeviceId> removed = {id(1), id(7)};
  struct Case {
    const char* name;
    ids::DeviceId peer;
    ids::DeviceKey key;
    std::vector<ids::DeviceId> removed;
    std::uint8_t verdict;
  };
  // Removal is looked at first, then the first record of the id. Only a recorded key that differs
  // refuses the peer; a record without a key, or no record, admits it with the key it shows.
  const Case cases[] = {
      {"removed, even with its exact key", id(1), key(1), removed, kRefusedRemoved},
      {"recorded with the same key", id(1), key(1), {}, kAdmitted},
      {"recorded with another key", id(1), key(2), {}, kRefusedOtherKey},
      {"recorded without a key", id(2), key(5), {}, kAdmitted},
      {"unknown device", id(3), key(3), {}, kAdmitted},
      {"removed and unknown", id(7), key(7), removed, kRefusedRemoved},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(admit_peer(c.peer, c.key, records, c.removed), c.verdict) << c.name;
  }
}

TEST(AdmitPeerTest, OverTheSystemDocument) {
  CoreFixture core;
  ASSERT_TRUE(core.open());
  auto session = core.current();
  ids::DeviceId::Bytes raw{};
  raw.fill(0x44);
  const ids::DeviceId peer(raw);
  ids::DeviceKey::Bytes key_raw{};
  key_raw.fill(0x55);
  const ids::DeviceKey key(key_raw);
  // No record exists yet, so the peer is admitted as unknown; after registration the same call
  // passes because the key matches.
  EXPECT_EQ(admit_peer(session->devices, peer, key), kAdmitted);
  ASSERT_TRUE(register_device(session->devices, peer, key, "Bloc 4", "linux"));
  EXPECT_EQ(admit_peer(session->devices, peer, key), kAdmitted);
  key_raw.fill(0x56);
  EXPECT_EQ(admit_peer(session->devices, peer, ids::DeviceKey(key_raw)), kRefusedOtherKey);
  ASSERT_TRUE(remove_device_record(session->devices, peer));
  // The original key is refused too, so removal must leave a trace in the document. Were the
  // record merely gone, the peer would count as unknown and be admitted.
  EXPECT_EQ(admit_peer(session->devices, peer, key), kRefusedRemoved);
}

}  // namespace
}  // namespace tavrel::core::testing
