/*
 * Encodes values to bytes and decodes them again to hold the bridge's wire format still. Random
 * values from the codec catalog go through a writer, a reader and a second writer, and the two
 * byte strings must agree. Fixed byte strings pin the layout itself, which a round trip alone
 * would miss if both directions changed together. Handmade bad messages then check that a decoder
 * stops with the exact failure text, using a helper that turns a thrown failure into a string.
 */
#include "bridge_codecs.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/bridge_failure.h"
#include "bridge/reply_writer.h"
#include "bridge/request_reader.h"
#include "bridge_codec_catalog.h"

namespace tavrel::core::bridge {
namespace {

using Message = std::vector<std::uint8_t>;

// Runs `write` on a fresh writer and copies the bytes out, so the result no longer depends on the
// reply buffer, which ends with this function.
template <class F>
Message written(F&& write) {
  ReplyWriter writer;
  write(writer);
  ReplyBuffer buffer = writer.take();
  return Message(buffer.data(), buffer.data() + buffer.length());
}

// The failure text of reading `bytes` with `read`, or "" when it succeeded.
template <class F>
std::string failure_of(const Message& bytes, F&& read) {
  // finish() runs after the decoder, so bytes left over count as a failure too. Only BridgeFailure
  // is turned into text; another exception passes through and fails the test.
  RequestReader reader(bytes.data(), bytes.size());
  try {
    read(reader);
    reader.finish();
  } catch (const BridgeFailure& failure) {
    return failure.message();
  }
  return "";
}

// The fixed seed makes a failing value come back on the next run. Bytes are compared instead of
// values, so the catalog's types need no equality of their own.
TEST(BridgeCodecs, RandomArgumentValuesSurviveTheRoundTrip) {
  std::mt19937_64 rng(20261215);
  for (const catalog::ArgumentCodec& codec : catalog::argument_codecs()) {
    for (int i = 0; i < 200; ++i) {
      const Message original = written([&](ReplyWriter& w) { codec.random(rng, w); });
      RequestReader reader(original.data(), original.size());
      const Message again = written([&](ReplyWriter& w) { codec.round_trip(reader, w); });
      ASSERT_EQ(again, original) << codec.name;
      // Equal bytes alone would not show a decoder that stopped early; the reader must also have
      // consumed the whole message.
      ASSERT_EQ(reader.position(), original.size()) << codec.name;
    }
  }
}

TEST(BridgeCodecs, GoldenBytes) {
  const Message date = written([](ReplyWriter& w) { encode_calendar_date(w, {2024, 3, 1}); });
  // Year, month and day are four bytes each, low byte first: 2024 is 0x7E8, hence E8 07 00 00.
  EXPECT_EQ(date, (Message{0xE8, 0x07, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));

  const Message empty_input = written([](ReplyWriter& w) { encode_procedure_input(w, {}); });
  EXPECT_EQ(empty_input.size(), 79u);
  RequestReader input_reader(empty_input.data(), empty_input.size());
  EXPECT_EQ(decode_procedure_input(input_reader), ProcedureInput{});

  // Two four-byte indices, 6 for the rule and 1 for the severity, then a single 0 for the empty
  // last member: nine bytes.
  ComplianceFinding finding{ComplianceRule::writtenEstimate, ComplianceSeverity::warning, {}};
  EXPECT_EQ(written([&](ReplyWriter& w) { encode_compliance_finding(w, finding); }),
            (Message{6, 0, 0, 0, 1, 0, 0, 0, 0}));
}

// Throws on an unknown id, so a mistyped operation number fails the test instead of passing
// unnoticed.
const catalog::ArgumentList& arguments_of(std::int32_t id) {
  for (const auto& list : catalog::argument_lists()) {
    if (list.id == id) return list;
  }
  throw std::out_of_range("no operation " + std::to_string(id));
}

TEST(BridgeCodecs, ArgumentListsOfUnservedOperations) {
  // export_preview: a DateRange, two dates, 24 bytes.
  Message range(24, 0);
  // All-zero dates decode without complaint: this level checks the shape of the request, not the
  // calendar.
  EXPECT_EQ(failure_of(range, arguments_of(35).decode), "");
  range.push_back(0);
  EXPECT_NE(failure_of(range, arguments_of(35).decode), "");
  // reference_chapter with both optional arguments absent: the root.
  EXPECT_EQ(failure_of({0, 0}, arguments_of(73).decode), "");
}

TEST(BridgeCodecs, BadIndicesInsideRecordsNameTheirEnumeration) {
  // Appends the value low byte first, the order the codecs read; 11 becomes 0B 00 00 00.
  auto u32 = [](Message& m, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  Message grouping(24, 0);  // AccountingRequest: the range, then the grouping
  u32(grouping, 3);
  Message dimension;  // AnalyticsRequest's cross filter starts with its dimension
  u32(dimension, 11);
  Message color = {0, 0, 0, 0};  // set_catalog_item_color: an empty id, then the colour
  u32(color, 9);
  Message scope = {1, 0};  // EraseScope: two flags, one catalog kind, the profile flag
  u32(scope, 1);
  // The count of 1 above announces this single kind, index 6, which is out of range. Decoding
  // stops here, before the profile flag.
  u32(scope, 6);
  scope.push_back(0);
  struct Case {
    const char* name;
    Message bytes;
    std::string expected;
    std::function<void(RequestReader&)> read;
  };
  const std::string prefix = "internal error: entered unreachable code: Invalid variant for ";
  const Case cases[] = {
      {"AccountingGrouping", grouping, prefix + "AccountingGrouping: 3",
       [](RequestReader& r) { decode_accounting_request(r); }},
      {"FilterDimension", dimension, prefix + "FilterDimension: 11",
       [](RequestReader& r) { decode_cross_filter(r); }},
      {"TagColor", color, prefix + "TagColor: 9", arguments_of(92).decode},
      {"CatalogKind", scope, prefix + "CatalogKind: 6",
       [](RequestReader& r) { decode_erase_scope(r); }},
  };
  // The whole text is compared, so both the enumeration's name and the index must be right.
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.bytes, c.read), c.expected) << c.name;
}

}  // namespace
}  // namespace tavrel::core::bridge
