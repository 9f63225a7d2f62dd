#include "foundation/storage/record_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavrel::core {
namespace {

Bytes varint(std::uint64_t value) {
  RecordWriter writer;
  writer.write_varint(value);
  return writer.take();
}

Bytes zigzag(std::int64_t value) {
  RecordWriter writer;
  writer.write_zigzag(value);
  return writer.take();
}

const Bytes kMaxVarint = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};

TEST(RecordCodecTest, GoldenEncodings) {
  EXPECT_EQ(varint(0), (Bytes{0x00}));
  EXPECT_EQ(varint(127), (Bytes{0x7F}));
  EXPECT_EQ(varint(128), (Bytes{0x80, 0x01}));
  EXPECT_EQ(varint(65'536), (Bytes{0x80, 0x80, 0x04}));
  EXPECT_EQ(varint(std::numeric_limits<std::uint64_t>::max()), kMaxVarint);
  EXPECT_EQ(zigzag(0), (Bytes{0x00}));
  EXPECT_EQ(zigzag(-1), (Bytes{0x01}));
  EXPECT_EQ(zigzag(1), (Bytes{0x02}));
  EXPECT_EQ(zigzag(-2), (Bytes{0x03}));
  EXPECT_EQ(zigzag(std::numeric_limits<std::int64_t>::min()), kMaxVarint);
  RecordWriter text;
  text.write_string("");
  EXPECT_EQ(text.bytes(), (Bytes{0x00}));
}

TEST(RecordCodecTest, RoundTripsEveryShape) {
  const std::array<std::uint8_t, 16> id = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::array<std::uint8_t, 32> key{0xAB};
  RecordWriter writer;
  writer.write_byte(7);
  writer.write_bytes16(id);
  writer.write_bytes32(key);
  writer.write_varint(std::numeric_limits<std::uint64_t>::max());
  writer.write_zigzag(std::numeric_limits<std::int64_t>::max());
  writer.write_zigzag(-123'456'789);
  writer.write_bool(true);
  writer.write_string("h\xC3\xA9");
  writer.write_byte_string(Bytes{});
  writer.write_presence(true);
  writer.write_varint(0xFFFF'FFFF);
  writer.write_tag(2);
  writer.write_varint(2);  // a list of two generation stamps
  writer.write_varint(4);
  writer.write_bytes8(std::array<std::uint8_t, 8>{1, 1, 1, 1, 1, 1, 1, 1});
  writer.write_varint(5);
  writer.write_bytes8(std::array<std::uint8_t, 8>{2, 2, 2, 2, 2, 2, 2, 2});
  const Bytes encoded = writer.take();

  RecordReader reader(encoded);
  EXPECT_EQ(*reader.read_byte(), 7);
  EXPECT_EQ(*reader.read_fixed<16>(), id);
  EXPECT_EQ(*reader.read_bytes32(), key);
  EXPECT_EQ(*reader.read_varint(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(*reader.read_zigzag(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(*reader.read_zigzag(), -123'456'789);
  EXPECT_TRUE(*reader.read_bool());
  EXPECT_EQ(*reader.read_string(), "h\xC3\xA9");
  EXPECT_EQ(*reader.read_byte_vec(), Bytes{});
  EXPECT_TRUE(*reader.read_presence());
  EXPECT_EQ(*reader.read_varint32(), 0xFFFF'FFFFu);
  EXPECT_EQ(*reader.read_tag(3), 2u);
  std::uint64_t count = *reader.read_count();
  auto first = reader.read_generation_stamp(count);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->first, 4u);
  auto second = reader.read_generation_stamp(count);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->second[7], 2);
  auto end = reader.read_generation_stamp(count);
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(RecordCodecTest, AcceptsLongerVarintFormsWithinTheLimit) {
  const Bytes padded = {0x81, 0x80, 0x80, 0x00};
  RecordReader reader(padded);
  EXPECT_EQ(*reader.read_varint(), 1u);
  const Bytes padded32 = {0x80, 0x80, 0x80, 0x80, 0x0F};
  RecordReader reader32(padded32);
  EXPECT_EQ(*reader32.read_varint32(), 0xF000'0000u);
}

struct DecodeFailure {
  const char* name;
  Bytes input;
  CodecError expected;
  // Which read to make.
  enum class Read { kVarint, kVarint32, kBool, kString, kByteVec, kPresence, kTag, kCount } read;
};

TEST(RecordCodecTest, DecodeFailuresTable) {
  const Bytes nine_ff_then_02 = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02};
  const Bytes eleven_bytes = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
  using R = DecodeFailure::Read;
  const std::vector<DecodeFailure> cases = {
      {"tenth byte above 1", nine_ff_then_02, CodecError::kBadVarint, R::kVarint},
      {"tenth byte continues", eleven_bytes, CodecError::kBadVarint, R::kVarint},
      {"lone continuation byte", {0x80}, CodecError::kEndOfInput, R::kVarint},
      {"empty input", {}, CodecError::kEndOfInput, R::kVarint},
      {"fifth byte above 15", {0xFF, 0xFF, 0xFF, 0xFF, 0x10}, CodecError::kBadVarint, R::kVarint32},
      {"boolean 2", {0x02}, CodecError::kBadBoolean, R::kBool},
      {"text longer than input", {0x05, 'a', 'b'}, CodecError::kEndOfInput, R::kString},
      {"text C3 28", {0x02, 0xC3, 0x28}, CodecError::kBadUtf8, R::kString},
      {"text overlong slash", {0x02, 0xC0, 0xAF}, CodecError::kBadUtf8, R::kString},
      {"text surrogate", {0x03, 0xED, 0xA0, 0x80}, CodecError::kBadUtf8, R::kString},
      {"text truncated sequence", {0x01, 0xE2}, CodecError::kBadUtf8, R::kString},
      {"byte string truncated", {0x03, 0x01, 0x02}, CodecError::kEndOfInput, R::kByteVec},
      {"optional tag 2", {0x02}, CodecError::kBadOptionalTag, R::kPresence},
      {"enumeration index 3 of 3", {0x03}, CodecError::kBadEnumTag, R::kTag},
      {"count beyond input", {0x10, 0x00}, CodecError::kEndOfInput, R::kCount},
  };
  for (const DecodeFailure& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader(c.input);
    CodecError actual = CodecError::kEndOfInput;
    bool failed = false;
    const auto note = [&](const auto& result) {
      failed = !result.has_value();
      if (failed) actual = result.error();
    };
    switch (c.read) {
      case R::kVarint:
        note(reader.read_varint());
        break;
      case R::kVarint32:
        note(reader.read_varint32());
        break;
      case R::kBool:
        note(reader.read_bool());
        break;
      case R::kString:
        note(reader.read_string());
        break;
      case R::kByteVec:
        note(reader.read_byte_vec());
        break;
      case R::kPresence:
        note(reader.read_presence());
        break;
      case R::kTag:
        note(reader.read_tag(3));
        break;
      case R::kCount:
        note(reader.read_count());
        break;
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(actual, c.expected);
  }
}

TEST(RecordCodecTest, ForgedHugeLengthFailsWithoutReservingIt) {
  // 2^40 as a LEB128 length, followed by a few bytes only.
  RecordWriter writer;
  writer.write_varint(std::uint64_t{1} << 40);
  writer.write_fixed(Bytes{1, 2, 3});
  const Bytes input = writer.take();
  RecordReader reader(input);
  auto bytes = reader.read_byte_vec();
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), CodecError::kEndOfInput);
  RecordReader text_reader(input);
  auto text = text_reader.read_string();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), CodecError::kEndOfInput);
}

TEST(RecordCodecTest, ByteStringLongerThanOneMebibyteDecodes) {
  const Bytes payload((1u << 20) + 5, 0x5A);
  RecordWriter writer;
  writer.write_byte_string(payload);
  const Bytes input = writer.take();
  RecordReader reader(input);
  EXPECT_EQ(*reader.read_byte_vec(), payload);
}

TEST(RecordCodecTest, DecodeHex) {
  struct Case {
    const char* text;
    std::optional<Bytes> expected;
  };
  const std::vector<Case> cases = {
      {"0aFF", Bytes{0x0A, 0xFF}},
      {"", Bytes{}},
      {"00ffAb", Bytes{0x00, 0xFF, 0xAB}},
      {"0aF", std::nullopt},
      {"gh", std::nullopt},
      {"0x", std::nullopt},
      {" 0", std::nullopt},
      {"\xC3\xA9", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_hex(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tavrel::core
