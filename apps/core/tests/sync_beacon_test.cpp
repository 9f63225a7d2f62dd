// The LAN beacon: what a device advertises and which sightings are dialled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "crypto/blake3.h"
#include "foundation/sync/beacon.h"

namespace tavrel::core {
namespace {

std::array<std::uint8_t, 32> key_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> key{};
  key.fill(fill);
  return key;
}

// Returns a reference into the sighting, so callers edit it in place. A missing name throws, so a
// mistyped key can't leave a case unchanged unnoticed.
std::string& attribute(BeaconSighting& sighting, std::string_view key) {
  for (auto& [name, value] : sighting.attributes) {
    if (name == key) return value;
  }
  throw std::logic_error("no such attribute");
}

TEST(Beacon, TheTagCoversTheVersionTheNonceAndThePortBigEndian) {
  const auto key = key_of(7);
  std::array<std::uint8_t, 16> nonce{};
  // Gives the bytes 0, 11, 22 up to 165, all different, so a nonce copied in the wrong order or
  // place changes the tag.
  for (std::size_t i = 0; i < nonce.size(); ++i) nonce[i] = static_cast<std::uint8_t>(i * 11);
  // 19 bytes: one for the version, 16 for the nonce and two for the port. 0x31 is the character
  // "1", the same text the "v" attribute carries, and port 0x1F90 is written high byte first as
  // 0x1F, 0x90.
  std::array<std::uint8_t, 19> input{};
  input[0] = 0x31;
  std::copy(nonce.begin(), nonce.end(), input.begin() + 1);
  input[17] = 0x1F;
  input[18] = 0x90;
  std::array<std::uint8_t, 32> expected{};
  crypto::blake3_keyed_hash(key, input, expected);
  EXPECT_EQ(beacon_tag(key, nonce, 0x1F90), expected);

  const auto beacon = make_peer_beacon(key, 0x1F90);
  ASSERT_TRUE(beacon);
  EXPECT_EQ(beacon->instance_name.size(), 16u);
  ASSERT_EQ(beacon->attributes.size(), 3u);
  EXPECT_EQ(beacon->attributes[0], (std::pair<std::string, std::string>{"v", "1"}));
  EXPECT_EQ(beacon->attributes[1].first, "n");
  // Hex takes two digits a byte, so the 16-byte nonce gives 32 characters and the 32-byte tag
  // gives 64.
  EXPECT_EQ(beacon->attributes[1].second.size(), 32u);
  EXPECT_EQ(beacon->attributes[2].first, "t");
  EXPECT_EQ(beacon->attributes[2].second.size(), 64u);
  // A new nonce every time.
  EXPECT_NE(make_peer_beacon(key, 0x1F90)->attributes[1], beacon->attributes[1]);
}

TEST(Beacon, WhichSightingsGiveAddresses) {
  const auto key = key_of(7);
  const auto peer = make_peer_beacon(key, 4100);
  // Made with the same key as the peer's, so its tag is just as valid; it is passed along so that
  // a device can recognise its own advertisement.
  const auto own = make_peer_beacon(key, 4200);
  ASSERT_TRUE(peer && own);
  const SocketAddress lan{IpAddress::v4(192, 168, 1, 5), 4100};

  struct Case {
    const char* name;
    void (*change)(BeaconSighting&);
    bool accepted;
  };
  const Case cases[] = {
      {"as advertised", [](BeaconSighting&) {}, true},
      {"an uppercase tag",
       [](BeaconSighting& s) {
         // Hex digits are accepted in either case; toupper leaves 0 to 9 as they are.
         for (char& c : attribute(s, "t")) c = static_cast<char>(std::toupper(c));
       },
       true},
      {"version 2", [](BeaconSighting& s) { attribute(s, "v") = "2"; }, false},
      {"no version",
       [](BeaconSighting& s) {
         std::erase_if(s.attributes, [](auto& a) { return a.first == "v"; });
       },
       false},
      {"no nonce",
       [](BeaconSighting& s) {
         std::erase_if(s.attributes, [](auto& a) { return a.first == "n"; });
       },
       false},
      {"a 15-byte nonce", [](BeaconSighting& s) { attribute(s, "n").resize(30); }, false},
      {"a 63-digit tag", [](BeaconSighting& s) { attribute(s, "t").pop_back(); }, false},
      {"a tag that is not hex", [](BeaconSighting& s) { attribute(s, "t")[0] = 'g'; }, false},
      {"another port", [](BeaconSighting& s) { s.port = 4101; }, false},
      {"port 0", [](BeaconSighting& s) { s.port = 0; }, false},
      {"a forged tag",
       [](BeaconSighting& s) {
         // Swaps one digit for another, keeping the length and the hex form valid, so the tag
         // comparison itself has to reject it.
         char& c = attribute(s, "t")[10];
         c = c == '0' ? '1' : '0';
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one change can't leak into the next. The port is held apart
    // from the attributes: setting it to 4101 leaves a tag computed for 4100, which no longer
    // matches.
    BeaconSighting sighting{peer->attributes, {"192.168.1.5"}, peer->port};
    c.change(sighting);
    const auto addresses = verify_peer_beacon(key, sighting, own);
    EXPECT_EQ(addresses,
              c.accepted ? std::vector<SocketAddress>{lan} : std::vector<SocketAddress>{});
  }

  const BeaconSighting genuine{peer->attributes, {"192.168.1.5"}, peer->port};
  // Another vault's key, and this device's own advertisement.
  EXPECT_TRUE(verify_peer_beacon(key_of(8), genuine, own).empty());
  // Passing the peer's beacon as this device's own makes a genuine sighting count as itself, so it
  // gives no address.
  EXPECT_TRUE(verify_peer_beacon(key, genuine, peer).empty());
  // The first attribute of a key counts.
  BeaconSighting doubled = genuine;
  // Placed ahead of the genuine "v" of "1", so the sighting is judged as version 2 and refused.
  doubled.attributes.insert(doubled.attributes.begin(), {"v", "2"});
  EXPECT_TRUE(verify_peer_beacon(key, doubled, own).empty());
}

TEST(Beacon, OnlyLocalIpv4AddressesAreKept) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<SocketAddress> kept;
  };
  const std::uint16_t port = 4100;
  const Case cases[] = {
      {{"fe80::1", "2001:db8::1", "::1"}, {}},
      {{"203.0.113.5", "100.64.0.1", "8.8.8.8"}, {}},
      {{"::ffff:192.168.1.5"}, {{IpAddress::v4(192, 168, 1, 5), port}}},
      {{"not an address", "10.1.2.3", "127.0.0.2", "169.254.3.4", "172.31.255.1", "172.32.0.1"},
       {{IpAddress::v4(10, 1, 2, 3), port},
        {IpAddress::v4(127, 0, 0, 2), port},
        {IpAddress::v4(169, 254, 3, 4), port},
        {IpAddress::v4(172, 31, 255, 1), port}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter_sighted_addresses(c.texts, port), c.kept);
  }
}

}  // namespace
}  // namespace tavrel::core
