// The generated client codecs against the core's own: random arguments of
// every operation pass the core's decoders and end check, every type's value
// decodes to the value encoded, golden encodings, and every malformed reply
// fails decoding and is released once.
#include <gtest/gtest.h>

#include <QString>
#include <random>

#include "bridge/bridge_failure.h"
#include "bridge/request_reader.h"
#include "bridge_codec_catalog.h"
#include "client/foundation/bridge/client_codec_catalog.h"
#include "client/foundation/bridge/client_codecs.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/bridge/reply_codec.h"
#include "client/foundation/bridge/tests/bridge_fixture.h"

namespace tavrel::client::bridge::testing {
namespace {

using ClientCodecsTest = BridgeTest;
namespace core = ::tavrel::core::bridge;

// The failure text of the core reading `bytes` as the arguments of `id`, or
// "" when they decode and nothing is left over.
std::string coreFailureOf(int32_t id, std::span<const uint8_t> bytes) {
  // The first list with a matching id decides the result. A decoder reports bad bytes by throwing,
  // so the catch turns that into text a test can print; an id found in no list gives a non-empty
  // text too, so a missing operation fails the caller's comparison with "".
  for (const core::catalog::ArgumentList& list : core::catalog::argument_lists()) {
    if (list.id != id) continue;
    core::RequestReader reader(bytes.data(), bytes.size());
    try {
      list.decode(reader);
    } catch (const core::BridgeFailure& failure) {
      return failure.message();
    }
    return "";
  }
  return "no such operation";
}

TEST_F(ClientCodecsTest, RandomArgumentsOfEveryOperationPassTheCoresDecoders) {
  init();
  const CoreEntryPoints& entry = *CoreLibrary::instance().entryPoints();
  // The seed is fixed, and one generator runs through all operations, so a failing sequence comes
  // back the same on the next run while the 50 rounds of one operation still differ.
  std::mt19937_64 rng(20261215);
  std::size_t operations = 0;
  for (const catalog::OperationArguments& op : catalog::operation_arguments()) {
    ++operations;
    for (int i = 0; i < 50; ++i) {
      // A new buffer each round, so that the bytes checked are those of one call only; its
      // destructor gives the area back to the core.
      RequestBuffer request(entry);
      op.encode_random(rng, request);
      ASSERT_EQ(coreFailureOf(op.id, request.written()), "") << op.name;
    }
  }
  // Without this count an empty or shortened catalog would pass, since the loop would then check
  // less or nothing.
  EXPECT_EQ(operations, 104u);
}

TEST_F(ClientCodecsTest, EveryTypeDecodesToTheValueEncoded) {
  init();
  const CoreEntryPoints& entry = *CoreLibrary::instance().entryPoints();
  std::mt19937_64 rng(7);
  for (const catalog::TypeCodec& type : catalog::type_codecs()) {
    // Equality is judged over all 50 rounds: a type that holds a list must come out unequal every
    // time, a type without one must come out equal at least once.
    bool equalSeen = false;
    for (int i = 0; i < 50; ++i) {
      RequestBuffer request(entry);
      const catalog::TypeRoundTrip trip = type.round_trip(rng, request);
      ASSERT_TRUE(trip.decoded_cleanly) << type.name;
      // Compares field by field, with lists taken element by element. It therefore holds for types
      // with lists too, where the records' own equality compares lists by identity and says no.
      ASSERT_TRUE(trip.same_fields) << type.name;
      // Decoded lists are new lists: never equal to the ones encoded.
      if (type.holds_list) {
        ASSERT_FALSE(trip.equal) << type.name;
      }
      equalSeen = equalSeen || trip.equal;
    }
    if (!type.holds_list) {
      EXPECT_TRUE(equalSeen) << type.name;
    }
  }
}

const catalog::TypeCodec& typeNamed(std::string_view name) {
  for (const catalog::TypeCodec& type : catalog::type_codecs()) {
    if (type.name == name) return type;
  }
  // A reference has no empty value to return, so an unknown name throws, which GoogleTest reports
  // as a failure of the calling test.
  throw std::out_of_range(std::string(name));
}

TEST_F(ClientCodecsTest, GoldenRequests) {
  init();
  const CoreEntryPoints& entry = *CoreLibrary::instance().entryPoints();
  {
    RequestBuffer request(entry);
    typeNamed("ProcedureInput").encode_empty(request);
    EXPECT_EQ(request.length(), 79);
  }
  {
    RequestBuffer request(entry);
    EXPECT_EQ(request.capacity(), 8);
    // A text is its UTF-8 length in four bytes, then the bytes: 4 + 300 = 304. Twice the first
    // capacity is only 16, so the area grows to exactly the 304 needed and is then full.
    request.writeText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(request.length(), 304);
    EXPECT_EQ(request.capacity(), 304);
    // One byte into the full area: the larger of 2 * 304 = 608 and 305 is 608.
    request.writeU8(1);
    EXPECT_EQ(request.capacity(), 608);
  }
  {
    RequestBuffer request(entry);
    encodeCalendarDate(request, CalendarDate(2024, 12, 31));
    const std::vector<uint8_t> bytes(request.written().begin(), request.written().end());
    // Three 32-bit values, low byte first: 2024 is 0x07E8, hence E8 07 00 00, then month 12 and
    // day 31.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xE8, 0x07, 0, 0, 12, 0, 0, 0, 31, 0, 0, 0}));
  }
  {
    RequestBuffer request(entry);
    // A request with no arguments can be handed over as well: length 0, but with the real area of
    // 8 bytes behind it.
    auto handed = request.handOver();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->capacity, 8);
    EXPECT_EQ(handed->length, 0);
    EXPECT_FALSE(request.handOver());
    // After the hand-over the buffer's destructor no longer frees the area. No dispatcher takes it
    // here, so the test returns it itself, with the capacity it was handed.
    entry.freeRequestBuffer(handed->data, handed->capacity);
  }
}

int g_freed = 0;
// Only counts: the reply bytes belong to a vector in the test, so there is nothing to free.
void countFree(OrvaneSyncReply) { ++g_freed; }

struct ReplyCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool decodes;
};

TEST(ClientReplies, EveryMalformedReplyFailsAndIsFreedOnce) {
  const ReplyCodec<quint32> u32{[](ReplyReader& reader) { return reader.readU32(); },
                                ErrorForm::coreError};
  // The first byte is the action: 0 a result, 1 an error with a four-byte index, 3 a failure text.
  // {0, 6, 0, 0, 0} reads as 6, while {0, 6, 0} has two of the four bytes. The length ff ff ff ff
  // is -1, and in c3 28 the first byte opens a two-byte character that the second does not
  // continue.
  const std::vector<ReplyCase> cases = {
      {"value", {0, 6, 0, 0, 0}, true},
      {"trailing bytes ignored", {0, 6, 0, 0, 0, 9}, true},
      {"error index 36", {1, 36, 0, 0, 0, 0, 0, 0}, false},
      {"error index 45", {1, 45, 0, 0, 0, 0, 0, 0}, false},
      {"action 4", {4, 6, 0, 0, 0}, false},
      {"truncated", {0, 6, 0}, false},
      {"empty", {}, false},
      {"failure text, negative length", {3, 0xff, 0xff, 0xff, 0xff}, false},
      {"failure text, bad UTF-8", {3, 2, 0, 0, 0, 0xc3, 0x28}, false},
  };
  for (const ReplyCase& c : cases) {
    g_freed = 0;
    // The reply points into this copy, which has to live until takeSyncReply returns.
    std::vector<uint8_t> bytes = c.bytes;
    const OrvaneSyncReply reply{bytes.data(), static_cast<int32_t>(bytes.size())};
    const Result<quint32> result = takeSyncReply(reply, u32, &countFree);
    EXPECT_EQ(result.has_value(), c.decodes) << c.name;
    EXPECT_EQ(g_freed, 1) << c.name;
    // The row's name selects this check, so a renamed or new failure text row must keep the prefix
    // to be covered.
    if (!c.decodes && std::string_view(c.name).starts_with("failure text")) {
      // A malformed failure text is itself a failure, never a success.
      EXPECT_TRUE(std::holds_alternative<CoreFailure>(result.error())) << c.name;
    }
  }
  g_freed = 0;
  // A null reply with a negative length is an error as well, and it is still passed to the free
  // function once.
  EXPECT_FALSE(takeSyncReply(OrvaneSyncReply{nullptr, -1}, u32, &countFree));
  EXPECT_EQ(g_freed, 1);
}

TEST(ClientReplies, ErrorRepliesDecodeTheirCoreError) {
  const ReplyCodec<void> none{{}, ErrorForm::coreError};
  // Action 1, index 5 in four bytes, presence byte 1 and then 3 as the attempts left; the zeros
  // that follow leave retryAfterSeconds empty.
  std::vector<uint8_t> wrongPin = {1, 5, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0};
  const Result<void> error = decodeReply(std::span<const uint8_t>(wrongPin), none);
  ASSERT_FALSE(error);
  // Points into `error`, so that result must stay alive while `decoded` is used.
  const CoreError* decoded = coreErrorOf(error.error());
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->code(), CoreErrorCode::wrongPin);
  EXPECT_EQ(decoded->attemptsLeft(), 3u);
  EXPECT_FALSE(decoded->retryAfterSeconds());
  EXPECT_EQ(toString(decoded->code()), QStringLiteral("CoreErrorCode.wrongPin"));
  // A presence byte of 2 reads as present.
  wrongPin[5] = 2;
  EXPECT_EQ(
      coreErrorOf(decodeReply(std::span<const uint8_t>(wrongPin), none).error())->attemptsLeft(),
      3u);
  // The last index, the recovery code of a replaced key, is a CoreError.
  const std::vector<uint8_t> retired = {1, 44, 0, 0, 0, 0, 0, 0};
  const Result<void> retiredError = decodeReply(std::span<const uint8_t>(retired), none);
  ASSERT_FALSE(retiredError);
  ASSERT_NE(coreErrorOf(retiredError.error()), nullptr);
  EXPECT_EQ(coreErrorOf(retiredError.error())->code(), CoreErrorCode::recoveryCodeRetired);
  // An operation without error decoder: the generic error quotes the bytes.
  const Result<void> undecoded =
      decodeReply(std::span<const uint8_t>(wrongPin), ReplyCodec<void>{{}, ErrorForm::none});
  ASSERT_FALSE(undecoded);
  // 01 is the action and 05 the low byte of the index; the presence byte changed above sits at
  // offset 5, behind both.
  EXPECT_TRUE(std::get<CoreFailure>(undecoded.error()).message.contains(QStringLiteral("01 05")));
  // Success of an operation without result decodes whatever follows to nothing.
  std::vector<uint8_t> success = {0, 0xde, 0xad};
  EXPECT_TRUE(decodeReply(std::span<const uint8_t>(success), none));
}

}  // namespace
}  // namespace tavrel::client::bridge::testing
