// The sync settings, pairing text, device list and engine requests through
// the bridge's entry points, on a real store with an unlocked vault.
#include <gtest/gtest.h>

#include <string>

#include "api/vault.h"
#include "bridge_port_fixture.h"
#include "foundation/sync/sync_settings.h"
#include "sync_reply_reader.h"
#include "tavrel_shared/ids/hex_text.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::async_call;
using testing::error_code_of;
using testing::Message;
using testing::ReplyReader;
using testing::text_bytes;

// Drives the sync operations through numbered async calls on a fresh, unlocked vault and checks
// the decoded replies. Small encoders build the request bytes, async_call carries them, and a
// ReplyReader takes the reply apart field by field in the order it was written. Each test changes
// shared state as it goes, so its steps depend on one another: the settings saved by one call
// decide the pairing text that the next call returns. The lock comes last in both tests because
// the calls after it expect the locked error.
constexpr int kLocked = 3;
constexpr int kInvalidInput = 12;
constexpr int kInsecureRelayUrl = 31;

Message request(std::initializer_list<Message> parts) {
  Message out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// A presence byte comes first: no value is the single byte 0, a value is 1 followed by the encoded
// text. An empty text still sends the 1, so it stays distinct from none.
Message optional_text(std::optional<std::string_view> text) {
  if (!text) return Message{0};
  return request({Message{1}, text_bytes(*text)});
}
Message boolean(bool value) { return Message{static_cast<std::uint8_t>(value ? 1 : 0)}; }
// The count goes out as a u32 before the raw bytes, so an empty input still sends its count of 0.
Message bytes_arg(const Bytes& bytes) {
  Message out = testing::u32_bytes(static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

struct Settings {
  std::optional<std::string> relay;
  bool enabled = false;
  bool operator==(const Settings&) const = default;
};

// The settings of a success reply; none (and a failure) otherwise.
std::optional<Settings> settings_of(const std::optional<Message>& reply) {
  if (!reply) {
    ADD_FAILURE() << "no reply";
    return std::nullopt;
  }
  ReplyReader reader(*reply);
  // Action 0 marks success, and only then do the settings fields follow; reading them from an
  // error reply would misread its bytes.
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  Settings out;
  out.relay = reader.optional_text();
  out.enabled = reader.boolean();
  // Catches a reply that grew a field this reader does not know.
  EXPECT_TRUE(reader.at_end());
  return out;
}

// The address goes before the flag. The reply carries the settings as they now stand, so callers
// see the normalised address and not the text they sent.
std::optional<Settings> update(std::optional<std::string_view> relay, bool enabled) {
  return settings_of(async_call(109, request({optional_text(relay), boolean(enabled)})));
}

// Failures come back as text such as "error 3", so one string comparison covers both the pairing
// text and a refusal.
std::string pairing(const vault::Enrollment& enrollment) {
  const auto reply = async_call(
      64,
      request({text_bytes(testing::kPin), bytes_arg(testing::bytes_of(enrollment.device_secret))}));
  if (!reply) return "no reply";
  ReplyReader reader(*reply);
  if (reader.action() != 0) return "error " + std::to_string(error_code_of(*reply));
  return reader.text();
}

class SyncOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = testing::fresh_vault();
    // A fatal failure here makes gtest skip the test body, so no test runs without a vault.
    ASSERT_TRUE(made);
    enrollment_ = std::move(*made);
  }
  vault::Enrollment enrollment_;
};

TEST_F(SyncOperationsTest, SettingsAndThePairingText) {
  EXPECT_EQ(settings_of(async_call(100, {})), (Settings{"wss://relay.invalid/", false}));
  EXPECT_EQ(pairing(enrollment_), "tavrel://pair?code=" + enrollment_.recovery_code);

  // A blank address counts as none: the reply shows the default relay, and the pairing text gains
  // sync=1 but no relay part.
  EXPECT_EQ(update("  ", true), (Settings{"wss://relay.invalid/", true}));
  EXPECT_EQ(pairing(enrollment_), "tavrel://pair?code=" + enrollment_.recovery_code + "&sync=1");

  // A bare host and port gets the wss scheme and a closing slash. In the pairing text each ':'
  // becomes %3A and each '/' becomes %2F.
  EXPECT_EQ(update("10.0.0.5:9000", true), (Settings{"wss://10.0.0.5:9000/", true}));
  EXPECT_EQ(pairing(enrollment_), "tavrel://pair?code=" + enrollment_.recovery_code +
                                      "&sync=1&relay=wss%3A%2F%2F10.0.0.5%3A9000%2F");

  // A refused address changes nothing.
  EXPECT_EQ(error_code_of(
                *async_call(109, request({optional_text("http://203.0.113.5"), boolean(false)}))),
            kInsecureRelayUrl);
  // The refused request also asked for sync off, so the flag still being true shows that neither
  // half was saved.
  EXPECT_EQ(settings_of(async_call(100, {})), (Settings{"wss://10.0.0.5:9000/", true}));

  // With sync off the relay address stays stored but does not travel.
  EXPECT_EQ(update("wss://10.0.0.5:9000", false), (Settings{"wss://10.0.0.5:9000/", false}));
  EXPECT_EQ(pairing(enrollment_), "tavrel://pair?code=" + enrollment_.recovery_code);

  // The default address is stored as none.
  EXPECT_EQ(update("WSS://relay.invalid", true), (Settings{"wss://relay.invalid/", true}));
  // Read from the store itself, because a reply shows the default address whether it is stored or
  // absent.
  auto stored = load_sync_settings(testing::core().session.current()->store);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, (SyncSettings{std::nullopt, true}));

  // The PIN is checked (and counted) before the session.
  ASSERT_TRUE(vault::lock());
  // The same PIN and secret worked above, so this error comes from the lock alone.
  EXPECT_EQ(pairing(enrollment_), "error " + std::to_string(kLocked));
  EXPECT_EQ(error_code_of(*async_call(100, {})), kLocked);
}

TEST_F(SyncOperationsTest, DevicesAndEngineRequests) {
  // Taken while unlocked, since the id comes from the current session and is needed again after
  // the lock.
  const std::string own = ids::device_id_to_hex(testing::core().session.current()->device_id);
  // The list below shows the name trimmed and each inner run of spaces reduced to one.
  ASSERT_TRUE(async_call(78, text_bytes("  Poste de   garde ")));
  const auto listed = async_call(48, {});
  ASSERT_TRUE(listed);
  ReplyReader reader(*listed);
  ASSERT_EQ(reader.action(), 0);
  ASSERT_EQ(reader.u32(), 1u);
  EXPECT_EQ(reader.text(), own);
  EXPECT_EQ(reader.text(), "Poste de garde");
  EXPECT_EQ(reader.text(), "linux");
  EXPECT_TRUE(reader.boolean());   // is_current
  EXPECT_FALSE(reader.boolean());  // connected
  EXPECT_TRUE(reader.optional_i64().has_value());
  EXPECT_EQ(reader.optional_i64(), std::nullopt);
  EXPECT_TRUE(reader.at_end());

  EXPECT_EQ(error_code_of(*async_call(76, text_bytes(own))), kInvalidInput);
  // Thirty-two hex digits form a valid id, so the call succeeds although the list above holds only
  // this device. A reply without an error reads as -1.
  EXPECT_EQ(error_code_of(*async_call(76, text_bytes(std::string(32, '0')))), -1);

  // Sync is off: the requests succeed and are dropped.
  const Message sighting =
      request({Message{0x2A, 0x1F}, testing::u32_bytes(1), text_bytes("v"), text_bytes("1"),
               testing::u32_bytes(1), text_bytes("192.168.1.5")});
  EXPECT_EQ(error_code_of(*async_call(98, sighting)), -1);
  EXPECT_EQ(error_code_of(*async_call(99, {})), -1);

  const auto status = async_call(22, {});
  ASSERT_TRUE(status);
  ReplyReader status_reader(*status);
  ASSERT_EQ(status_reader.action(), 0);
  EXPECT_EQ(status_reader.u32(), 0u);  // disabled
  EXPECT_EQ(status_reader.u32(), 0u);
  EXPECT_FALSE(status_reader.boolean());
  EXPECT_EQ(status_reader.optional_i64(), std::nullopt);
  EXPECT_FALSE(status_reader.boolean());  // no unsaved changes
  EXPECT_TRUE(status_reader.at_end());

  // A text that is no id answers invalidInput even while locked.
  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(error_code_of(*async_call(76, text_bytes("not an id"))), kInvalidInput);
  // Unlocked, this same id gave invalidInput. The form of the id is thus checked first, then the
  // lock, and only then whether it is this device's own.
  EXPECT_EQ(error_code_of(*async_call(76, text_bytes(own))), kLocked);
  EXPECT_EQ(error_code_of(*async_call(99, {})), kLocked);
}

}  // namespace
}  // namespace tavrel::core
