/*
 * Sends raw request bytes through the synchronous and asynchronous dispatchers and compares the
 * raw replies. The first reply byte tells the outcome: 0 is followed by the value, 1 by a core
 * error, and a failure reply is recognised by failure_text. Asynchronous replies and stream ends
 * arrive on numbered ports, which the fixture's queues collect. Calls that must end the process
 * run as death tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge_failure.h"
#include "bridge_port_fixture.h"

namespace tavrel::core::testing {
namespace {

using bridge::kUnreachableText;

TEST(BridgeDispatch, SynchronousRepliesByteForByte) {
  struct Case {
    const char* name;
    std::int32_t id;
    Message request;
    Message reply;
  };
  // Numbers follow the leading 0 as four bytes, low byte first, so 0, 0, 0, 4 is 0x04000000, or
  // 67,108,864 bytes. Four FF bytes are a count of -1, which is read as an empty text and not as a
  // failure.
  const Case cases[] = {
      {"pin length", 66, {}, {0, 6, 0, 0, 0}},
      {"fewest backup password characters", 59, {}, {0, 8, 0, 0, 0}},
      {"largest backup", 57, {}, {0, 0, 0, 0, 4}},
      {"six digits are a PIN", 43, text_bytes("123456"), {0, 1}},
      {"five digits are not", 43, text_bytes("12345"), {0, 0}},
      {"a negative count reads as an empty text", 43, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(sync_call(c.id, c.request), c.reply) << c.name;
}

TEST(BridgeDispatch, MalformedRequestsAreFailureReplies) {
  // The count promises six bytes and only three follow.
  Message short_text = {6, 0, 0, 0, '1', '2', '3'};
  struct Case {
    const char* name;
    std::int32_t id;
    Message request;
    std::string text;
  };
  const Case cases[] = {
      {"a byte too many", 66, {0}, "assertion `left == right` failed\n  left: 0\n right: 1"},
      {"an end inside a text", 43, short_text, "failed to fill whole buffer"},
      {"a text that is not UTF-8",
       43,
       {3, 0, 0, 0, '1', 0xFF, '2'},
       "invalid utf-8 sequence of 1 bytes from index 1"},
  };
  for (const Case& c : cases) {
    const auto text = failure_text(sync_call(c.id, c.request));
    ASSERT_TRUE(text) << c.name;
    // Only the start is compared, because a failure text may go on after the message.
    EXPECT_EQ(text->substr(0, c.text.size()), c.text) << c.name;
  }
  // Every operation is served now: the data inventory, among the last to be
  // served, runs (and answers its own error) instead of a failure reply.
  const auto served = async_call(23, {});
  ASSERT_TRUE(served);
  // nullopt means the reply was not a failure reply; a core error is accepted here.
  EXPECT_EQ(failure_text(*served), std::nullopt);
}

TEST(BridgeDispatch, DataLengthAboveTheAllocationIsRefused) {
  auto* data = request_copy({1, 2, 3, 4});
  // Dispatched directly so that the two lengths can disagree: 4 bytes allocated, 9 claimed.
  bridge::ReplyBuffer reply = bridge::dispatch_sync(43, data, 4, 9);
  const auto text = failure_text(Message(reply.data(), reply.data() + reply.length()));
  ASSERT_TRUE(text);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text->rfind("the request's data length 9 is outside its allocation of 4 bytes", 0), 0u);
}

TEST(BridgeDispatch, AsynchronousEnumerationOutOfRangeNamesIt) {
  // 3 is the first index past the end. -1 travels as FF FF FF FF and must be shown as a signed
  // number again.
  for (std::int32_t index : {3, -1}) {
    const auto reply = async_call(95, u32_bytes(static_cast<std::uint32_t>(index)));
    ASSERT_TRUE(reply);
    const auto text = failure_text(*reply);
    ASSERT_TRUE(text);
    const std::string expected =
        "internal error: entered unreachable code: Invalid variant for ThemePreference: " +
        std::to_string(index);
    EXPECT_EQ(text->substr(0, expected.size()), expected);
  }
}

// Every stream is served; one that fails (no core here) still ends its sink
// once.
TEST(BridgeDispatch, AFailedStreamEndsItsSinkOnce) {
  // A stream call uses two ports: its own for the reply, and this one, sent as decimal text, for
  // the items and the end.
  const std::int64_t sink = new_port();
  const auto reply = async_call(113, text_bytes(std::to_string(sink)));
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->empty());
  EXPECT_EQ((*reply)[0], 1) << "a CoreError reply";
  EXPECT_FALSE(failure_text(*reply));
  // The single byte 2 is the end-of-stream mark. Nothing may follow it, hence the count of 0 next.
  EXPECT_EQ(PortQueues::instance().next(sink), Message{2});
  EXPECT_EQ(PortQueues::instance().pending(sink), 0u);
}

// EXPECT_DEATH runs each statement in a child process and searches its standard error for the
// text. 6 is a synchronous operation sent the asynchronous way; 115 lies past the last operation,
// 114.
TEST(BridgeDispatchDeathTest, IdsOfTheOtherKindOrOutsideTheTableEndTheProcess) {
  EXPECT_DEATH(bridge::dispatch_async(6, 1, nullptr, 0, 0), kUnreachableText.data());
  EXPECT_DEATH(bridge::dispatch_sync(2, nullptr, 0, 0), kUnreachableText.data());
  EXPECT_DEATH(bridge::dispatch_async(21, 1, nullptr, 0, 0), kUnreachableText.data());
  EXPECT_DEATH(bridge::dispatch_sync(115, nullptr, 0, 0), kUnreachableText.data());
}

}  // namespace
}  // namespace tavrel::core::testing
