// The status and beacon streams called through the bridge on the process's
// core: each item decoded field by field as the user interface reads it;
// sync off, on with no peer, off again; both streams end once, last, when
// the vault locks.
#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "api/sync_operations.h"
#include "bridge_port_fixture.h"
#include "vault_fixture.h"

namespace tavrel::core::testing {
namespace {

using namespace std::chrono_literals;

// These operation numbers select the stream in async_call, so each must stay equal to the number
// the bridge's dispatch uses.
constexpr std::int32_t kWatchSyncBeacon = 112;
constexpr std::int32_t kWatchSyncStatus = 113;
// The end of a stream is the lone action byte 2, while an item starts with action byte 0, so
// comparing whole messages tells the two apart.
const Message kEndOfStream{2};

// Reads the little-endian fields of one item after its action byte.
class ItemReader {
 public:
  // The reader keeps a reference to the message and copies nothing, so the message must outlive
  // it.
  explicit ItemReader(const Message& message) : bytes_(message) {}
  bool ok() const { return ok_; }
  bool done() const { return at_ == bytes_.size(); }
  // A read that would pass the end clears ok_, leaves at_ where it was and gives zero. ok_ is
  // never set again, so a decoder may read all its fields first and check once at the end.
  template <class T>
  T number() {
    T value{};
    if (at_ + sizeof(T) > bytes_.size()) {
      ok_ = false;
      return value;
    }
    // The fields follow a one-byte action and so are not aligned, which is why the bytes are
    // copied out instead of read through a cast pointer.
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // A text is a 32-bit byte count followed by that many bytes, so "v" takes 5 bytes. The count is
  // checked against what is left before the string is built, so a wrong one gives an empty text
  // and clears ok_.
  std::string text() {
    const auto length = number<std::uint32_t>();
    if (!ok_ || at_ + length > bytes_.size()) {
      ok_ = false;
      return {};
    }
    std::string out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return out;
  }

 private:
  const Message& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The defaulted equality covers every field, so a test that expects no last_sync also fails when a
// time is present.
struct StatusItem {
  std::uint32_t phase = 0;
  std::uint32_t peers = 0;
  bool syncing = false;
  std::optional<std::int64_t> last_sync;
  bool unsaved = false;
  friend bool operator==(const StatusItem&, const StatusItem&) = default;
};

// Without a last sync an item is 1 + 4 + 4 + 1 + 1 + 1 = 12 bytes; with one, 8 more follow the
// presence byte. The final done() check turns a message with bytes left over into none, so a field
// added on the sending side fails here.
std::optional<StatusItem> status_item(const std::optional<Message>& message) {
  if (!message) return std::nullopt;
  ItemReader in(*message);
  if (in.number<std::uint8_t>() != 0) return std::nullopt;
  StatusItem item;
  item.phase = in.number<std::uint32_t>();
  item.peers = in.number<std::uint32_t>();
  item.syncing = in.number<std::uint8_t>() == 1;
  if (in.number<std::uint8_t>() == 1) item.last_sync = in.number<std::int64_t>();
  item.unsaved = in.number<std::uint8_t>() == 1;
  if (!in.ok() || !in.done()) return std::nullopt;
  return item;
}

struct BeaconItem {
  std::string type;
  std::string name;
  std::uint16_t port = 0;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// The beacon of an item; an item saying "nothing to advertise" gives an
// empty type. None when the message is not a well-formed item.
std::optional<BeaconItem> beacon_item(const std::optional<Message>& message) {
  if (!message) return std::nullopt;
  ItemReader in(*message);
  if (in.number<std::uint8_t>() != 0) return std::nullopt;
  BeaconItem item;
  if (in.number<std::uint8_t>() == 1) {
    item.type = in.text();
    item.name = in.text();
    item.port = in.number<std::uint16_t>();
    const auto count = in.number<std::uint32_t>();
    // The loop also stops at the first failed read, so a corrupt count cannot keep it adding empty
    // attributes.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      // The key is read in a statement of its own because C++ does not fix the order in which call
      // arguments are evaluated; two reads inside one call could swap key and value.
      std::string key = in.text();
      item.attributes.emplace_back(std::move(key), in.text());
    }
  }
  if (!in.ok() || !in.done()) return std::nullopt;
  return item;
}

bool is_lower_hex(const std::string& text, std::size_t digits) {
  return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Makes a real connection to the loopback address. Passing an error code makes a refused
// connection come back as false instead of an exception, and the socket closes on return.
bool port_listens(std::uint16_t port) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  asio::error_code error;
  socket.connect({asio::ip::make_address_v4("127.0.0.1"), port}, error);
  return !error;
}

class SyncStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fresh_vault());
    session_ = installed_session();
    ASSERT_TRUE(session_);
  }
  // The test's own handle goes first, so that it does not keep the session alive after the core
  // has dropped it.
  void TearDown() override {
    session_.reset();
    core().session.remove();
  }
  // The sink port crosses as decimal text. The reply checked here only says that the call
  // succeeded; the items arrive later on the returned port.
  std::int64_t watch(std::int32_t operation) {
    const std::int64_t sink = new_port();
    EXPECT_EQ(async_call(operation, text_bytes(std::to_string(sink))), Message{0});
    return sink;
  }
  // The assertion returns from this helper alone, so after a failure here the calling test still
  // runs on.
  void set_enabled(bool enabled) {
    ASSERT_TRUE(apply_sync_settings(*session_, std::nullopt, enabled));
  }
  void lock_vault() {
    session_.reset();
    EXPECT_EQ(sync_call(56, {}), Message{0});
  }
  // Silence can only be checked by waiting: anything posted to the sink within 200 ms counts as a
  // failure.
  void expect_nothing_more(std::int64_t sink) {
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(PortQueues::instance().pending(sink), 0u);
  }
  std::shared_ptr<Session> session_;
};

TEST_F(SyncStreams, StatusGivesEachPhaseOnceAndEndsAtLock) {
  const std::int64_t sink = watch(kWatchSyncStatus);
  // Four values are given and unsaved keeps its default of false, which the comparison then checks
  // too.
  const StatusItem disabled{0, 0, false, std::nullopt};
  EXPECT_EQ(status_item(PortQueues::instance().next(sink)), disabled);
  expect_nothing_more(sink);

  set_enabled(true);
  // This device's own record is a change no peer holds yet: syncing.
  EXPECT_EQ(status_item(PortQueues::instance().next(sink)), (StatusItem{4, 0, true, std::nullopt}));
  // Checked after each switch, so that a second item for the same phase fails here and is not
  // mistaken for the next phase's item.
  expect_nothing_more(sink);
  set_enabled(false);
  EXPECT_EQ(status_item(PortQueues::instance().next(sink)), disabled);
  expect_nothing_more(sink);

  lock_vault();
  EXPECT_EQ(PortQueues::instance().next(sink), kEndOfStream);
  expect_nothing_more(sink);
}

TEST_F(SyncStreams, BeaconIsNoneThenTheAdvertisementThenNoneAndEndsAtLock) {
  const std::int64_t sink = watch(kWatchSyncBeacon);
  auto first = beacon_item(PortQueues::instance().next(sink));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->type.empty());

  set_enabled(true);
  // The engine clears the beacon when it starts, then publishes it.
  std::optional<BeaconItem> beacon;
  // Reads up to three items and stops at the first one with a type, so the number of empty beacons
  // before the real one is not fixed. The optional starts empty, hence the test of beacon before
  // its type.
  for (int i = 0; i < 3 && !(beacon && !beacon->type.empty()); ++i) {
    beacon = beacon_item(PortQueues::instance().next(sink));
    ASSERT_TRUE(beacon);
  }
  ASSERT_FALSE(beacon->type.empty());
  EXPECT_EQ(beacon->type, "_tavrel._tcp");
  EXPECT_TRUE(is_lower_hex(beacon->name, 16)) << beacon->name;
  // This has to run while sync is still on, as it shows that the advertised port accepts
  // connections.
  EXPECT_TRUE(port_listens(beacon->port));
  // The attributes are compared by position, so their order v, n, t is held fixed as well as their
  // contents.
  ASSERT_EQ(beacon->attributes.size(), 3u);
  EXPECT_EQ(beacon->attributes[0], (std::pair<std::string, std::string>{"v", "1"}));
  EXPECT_EQ(beacon->attributes[1].first, "n");
  EXPECT_TRUE(is_lower_hex(beacon->attributes[1].second, 32));
  EXPECT_EQ(beacon->attributes[2].first, "t");
  EXPECT_TRUE(is_lower_hex(beacon->attributes[2].second, 64));

  set_enabled(false);
  auto off = beacon_item(PortQueues::instance().next(sink));
  ASSERT_TRUE(off);
  EXPECT_TRUE(off->type.empty());

  lock_vault();
  // Items the engine publishes on its way out, then the end, once.
  std::optional<Message> last;
  // Up to three items may come before the end of the stream. If the end is not among four
  // messages, last holds something else and the check below fails.
  for (int i = 0; i < 4; ++i) {
    last = PortQueues::instance().next(sink);
    if (last == kEndOfStream) break;
  }
  EXPECT_EQ(last, kEndOfStream);
  expect_nothing_more(sink);
}

}  // namespace
}  // namespace tavrel::core::testing
