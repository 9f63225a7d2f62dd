// The ports the core posts to, driven by hand-made messages whose finalizer
// counts its calls: what is accepted is released once, what is refused is
// never touched, stream items keep their order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "client/foundation/bridge/core_stream.h"
#include "client/foundation/bridge/port_registry.h"
#include "client/foundation/bridge/tests/bridge_fixture.h"

namespace tavrel::client::bridge::testing {
namespace {

// Atomic because a finalizer may run on a posting thread: postBytes calls it there when a post is
// refused.
std::atomic<int> g_finalized{0};
void countFinalize(void*, void* peer) {
  ++g_finalized;
  // Frees the vector behind the array, so a second call for the same message would delete it
  // twice.
  delete static_cast<std::vector<uint8_t>*>(peer);
}

// Posts `bytes` to `port` as the core does; true when accepted.
bool postBytes(int64_t port, std::vector<uint8_t> bytes) {
  // On the heap because an accepted message outlives this call; the finalizer deletes it.
  auto* owned = new std::vector<uint8_t>(std::move(bytes));
  OrvaneExternalArray array{ORVANE_ELEMENT_UINT8, static_cast<int64_t>(owned->size()),
                            owned->data(), owned, &countFinalize};
  const bool accepted = PortRegistry::post(port, &array);
  // A refused message is therefore counted in g_finalized too, which matters for the totals the
  // tests expect.
  if (!accepted) countFinalize(nullptr, owned);  // the core finalizes a refused array itself
  return accepted;
}

// An item is the action byte, the length in four bytes with the low one first, then the text:
// action 0 with "one" gives 0, 3, 0, 0, 0, 'o', 'n', 'e'.
std::vector<uint8_t> textItem(uint8_t action, const char* text) {
  std::vector<uint8_t> bytes = {action};
  const auto length = static_cast<uint32_t>(std::strlen(text));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.insert(bytes.end(), text, text + length);
  return bytes;
}

using PortsTest = BridgeTest;

TEST_F(PortsTest, StreamItemsPostedFromManyThreadsAreKeptUntilSubscribedInOrderPerThread) {
  g_finalized = 0;
  const ReplyCodec<QString> codec{[](ReplyReader& reader) { return reader.readText(); },
                                  ErrorForm::message};
  CoreStream<QString> stream = CoreStream<QString>::open(codec);
  // The threads get only the port number and never touch the stream object.
  const int64_t port = stream.port();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([port, t] {
      for (int i = 0; i < 250; ++i) {
        const std::string text = std::to_string(t) + ":" + std::to_string(i);
        ASSERT_TRUE(postBytes(port, textItem(0, text.c_str())));
      }
    });
  }
  // The end item must come after all the others, because it closes the port and later posts are
  // refused.
  for (auto& poster : posters) poster.join();
  ASSERT_TRUE(postBytes(port, {2}));
  // Delivers everything while nobody is subscribed, so the stream has to keep the items.
  QCoreApplication::processEvents();

  std::vector<int> next(4, 0);
  int items = 0;
  bool ended = false;
  stream.subscribe(
      [&](const QString& item) {
        const auto parts = item.split(QLatin1Char(':'));
        const int t = parts[0].toInt();
        // Order is promised within one thread only. If the item is "2:17", next[2] must be 17,
        // whatever the other threads' items did in between.
        EXPECT_EQ(parts[1].toInt(), next[t]++) << item.toStdString();
        ++items;
      },
      [&](const CallError& error) { ADD_FAILURE() << describe(error).toStdString(); },
      [&] { ended = true; });
  // No events are processed after subscribe, so subscribe itself hands over the kept items, 4 *
  // 250 of them, and then the end.
  EXPECT_EQ(items, 1000);
  EXPECT_TRUE(ended);
  // The 1000 items and the end item, each released once.
  EXPECT_EQ(g_finalized.load(), 1001);
  // The end closed the port: later posts are refused.
  EXPECT_FALSE(postBytes(port, textItem(0, "late")));
  EXPECT_EQ(PortRegistry::instance().openPorts(), 0u);
}

TEST_F(PortsTest, AnErrorItemEndsTheStreamAndCancelClosesThePort) {
  const ReplyCodec<QString> codec{[](ReplyReader& reader) { return reader.readText(); },
                                  ErrorForm::message};
  CoreStream<QString> failing = CoreStream<QString>::open(codec);
  std::optional<CallError> error;
  bool ended = false;
  failing.subscribe([](const QString&) {}, [&](const CallError& e) { error = e; },
                    [&] { ended = true; });
  // Action 1 carries an error text. Here the subscription comes first, so the item arrives through
  // the event loop.
  ASSERT_TRUE(postBytes(failing.port(), textItem(1, "relay gone")));
  QCoreApplication::processEvents();
  ASSERT_TRUE(error);
  EXPECT_EQ(std::get<CoreMessageError>(*error).message, QStringLiteral("relay gone"));
  // An error is followed by the end callback as well.
  EXPECT_TRUE(ended);

  CoreStream<QString> cancelled = CoreStream<QString>::open(codec);
  const int64_t port = cancelled.port();
  int items = 0;
  cancelled.subscribe([&](const QString&) { ++items; });
  ASSERT_TRUE(postBytes(port, textItem(0, "one")));
  // The item was accepted but is still queued. Cancelling now must drop it, and it must also close
  // the port for the next post.
  cancelled.cancel();
  QCoreApplication::processEvents();
  EXPECT_EQ(items, 0);
  EXPECT_FALSE(postBytes(port, textItem(0, "two")));
}

TEST_F(PortsTest, AReplyPortTakesOneMessageAndNothingIsTakenAfterShutdown) {
  g_finalized = 0;
  int received = 0;
  const int64_t port = PortRegistry::instance().openReplyPort([&](ReplyMessage) { ++received; });
  EXPECT_TRUE(postBytes(port, {0}));
  // Refused although the first message has not been delivered yet: a reply port closes when it
  // accepts, not when its handler runs.
  EXPECT_FALSE(postBytes(port, {0}));
  EXPECT_FALSE(postBytes(port + 1000, {0}));
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 1);
  // One accepted message and two refused ones; postBytes finalized the refused ones itself.
  EXPECT_EQ(g_finalized.load(), 3);

  const int64_t open = PortRegistry::instance().openStreamPort([&](ReplyMessage) { ++received; });
  // Shuts down the registry of the whole process, which no later case could use; each case has its
  // own process.
  PortRegistry::instance().shutDown();
  const int64_t before = static_cast<int64_t>(PortRegistry::instance().acceptedPosts());
  // The stream port was still open at the shutdown, yet it takes nothing more, and a refused post
  // does not raise the accepted count.
  EXPECT_FALSE(postBytes(open, {0}));
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 1);
  EXPECT_EQ(static_cast<int64_t>(PortRegistry::instance().acceptedPosts()), before);
}

}  // namespace
}  // namespace tavrel::client::bridge::testing
