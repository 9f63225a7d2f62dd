// LEB128, the column encodings and the chunk container.
#include "column_codec.h"

#include <gtest/gtest.h>

#include "chunk.h"
#include "crdt/ids.h"
#include "leb128.h"
#include "value_codec.h"

namespace crdt {
namespace {

std::vector<std::uint8_t> hex(std::string_view h) { return from_hex(h).value(); }

TEST(Leb128, EncodesAndDecodesTable) {
  struct Row {
    const char* name;
    std::uint64_t u;
    const char* uhex;
  } urows[] = {{"zero", 0, "00"},
               {"one byte max", 127, "7f"},
               {"two bytes", 128, "8001"},
               {"300", 300, "ac02"},
               {"max", UINT64_MAX, "ffffffffffffffffff01"}};
  for (const auto& row : urows) {
    std::vector<std::uint8_t> out;
    write_uleb(out, row.u);
    EXPECT_EQ(out, hex(row.uhex)) << row.name;
    EXPECT_EQ(uleb_size(row.u), out.size()) << row.name;
    ByteReader r(out);
    EXPECT_EQ(r.uleb().value(), row.u) << row.name;
    EXPECT_TRUE(r.done());
  }
  struct SRow {
    const char* name;
    std::int64_t s;
    const char* shex;
  } srows[] = {{"zero", 0, "00"},
               {"minus one", -1, "7f"},
               {"63", 63, "3f"},
               {"64", 64, "c000"},
               {"-64", -64, "40"},
               {"-65", -65, "bf7f"},
               {"min", INT64_MIN, "8080808080808080807f"},
               {"max", INT64_MAX, "ffffffffffffffffff00"}};
  for (const auto& row : srows) {
    std::vector<std::uint8_t> out;
    write_sleb(out, row.s);
    EXPECT_EQ(out, hex(row.shex)) << row.name;
    EXPECT_EQ(sleb_size(row.s), out.size()) << row.name;
    ByteReader r(out);
    EXPECT_EQ(r.sleb().value(), row.s) << row.name;
  }
}

TEST(Leb128, RefusesOverlongOverflowingAndTruncated) {
  struct Row {
    const char* name;
    const char* hex;
    bool is_signed;
    CrdtError error;
  } rows[] = {
      {"uleb zero padded", "8000", false, CrdtError::kLebOverlong},
      {"uleb 1 padded", "818000", false, CrdtError::kLebOverlong},
      {"uleb 2^64", "80808080808080808002", false, CrdtError::kLebOverflow},
      {"uleb eleven bytes", "ffffffffffffffffff8101", false, CrdtError::kLebOverflow},
      {"uleb truncated", "80", false, CrdtError::kTruncated},
      {"uleb empty", "", false, CrdtError::kTruncated},
      {"sleb zero padded", "8000", true, CrdtError::kLebOverlong},
      {"sleb minus one padded", "ff7f", true, CrdtError::kLebOverlong},
      {"sleb too big", "ffffffffffffffffff01", true, CrdtError::kLebOverflow},
      {"sleb ten byte padding", "ffffffffffffffff8000", true, CrdtError::kLebOverlong},
      {"sleb truncated", "ff", true, CrdtError::kTruncated},
  };
  for (const auto& row : rows) {
    auto bytes = hex(row.hex);
    ByteReader r(bytes);
    if (row.is_signed) {
      auto v = r.sleb();
      ASSERT_FALSE(v) << row.name;
      EXPECT_EQ(v.error(), row.error) << row.name;
    } else {
      auto v = r.uleb();
      ASSERT_FALSE(v) << row.name;
      EXPECT_EQ(v.error(), row.error) << row.name;
    }
  }
}

// Encodes `values` (nullopt = null) and checks the bytes and the decoding.
template <class T>
void check_rle(const char* name, const std::vector<std::optional<T>>& values, const char* expect) {
  RleEncoder<T> enc;
  for (const auto& v : values) enc.append(v);
  auto bytes = enc.finish();
  EXPECT_EQ(to_hex(bytes.data(), bytes.size()), expect) << name;
  RleDecoder<T> dec(bytes);
  bool all_null = true;
  for (const auto& v : values) all_null = all_null && !v;
  for (const auto& v : values) {
    auto got = dec.next();
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(*got, v) << name;
  }
  EXPECT_TRUE(dec.done()) << name;
}

TEST(Rle, CanonicalRunsLiteralsAndNulls) {
  using V = std::vector<std::optional<std::uint64_t>>;
  const auto n = std::nullopt;
  check_rle<std::uint64_t>("empty", V{}, "");
  check_rle<std::uint64_t>("nulls only are left out", V{n, n, n}, "");
  check_rle<std::uint64_t>("lone value", V{5}, "7f05");
  check_rle<std::uint64_t>("run", V{1, 1, 1}, "0301");
  check_rle<std::uint64_t>("literal then run", V{4, 1, 1, 1, 1, 1}, "7f040501");
  check_rle<std::uint64_t>("literal", V{1, 2, 3}, "7d010203");
  check_rle<std::uint64_t>("literal ends before a repeat", V{1, 2, 2}, "7f010202");
  check_rle<std::uint64_t>("nulls around a run", V{n, 0, 0, 0, n, n}, "000103000002");
  check_rle<std::uint64_t>("lone then null", V{7, n}, "7f070001");
  using S = std::vector<std::optional<std::string_view>>;
  check_rle<std::string_view>("strings", S{"t", n, n, n, "z", "a"}, "7f017400037e017a0161");
}

TEST(Rle, DecoderRefusesBadData) {
  struct Row {
    const char* name;
    const char* hex;
  } rows[] = {{"run without value", "03"},
              {"literal cut short", "7d0102"},
              {"zero null run", "0000"},
              {"null run without count", "00"}};
  for (const auto& row : rows) {
    auto bytes = hex(row.hex);
    RleDecoder<std::uint64_t> dec(bytes);
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) failed = !dec.next();
    EXPECT_TRUE(failed) << row.name;
  }
}

TEST(Rle, ForgedRunDoesNotAllocate) {
  // A run of 3 * 2^60 values decodes lazily, one value at a time.
  auto bytes =
      hex("808080808080808030"
          "07");
  RleDecoder<std::uint64_t> dec(bytes);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(dec.next().value(), std::optional<std::uint64_t>(7));
  EXPECT_FALSE(dec.done());
}

TEST(Delta, EncodesDifferencesAroundNulls) {
  DeltaEncoder enc;
  const std::vector<std::optional<std::int64_t>> values{std::nullopt, 0,           2, 3,
                                                        std::nullopt, std::nullopt};
  for (const auto& v : values) enc.append(v);
  auto bytes = enc.finish();
  EXPECT_EQ(to_hex(bytes.data(), bytes.size()), "00017d0002010002");
  DeltaDecoder dec(bytes);
  for (const auto& v : values) EXPECT_EQ(dec.next().value(), v);
}

TEST(Boolean, AlternatingRunsStartWithFalse) {
  struct Row {
    const char* name;
    std::vector<bool> values;
    const char* hex;
  } rows[] = {{"empty", {}, ""},
              {"all false", {false, false}, "02"},
              {"starts true", {true, true, false}, "000201"},
              {"mixed", {false, true, true, true, false, false}, "010302"}};
  for (const auto& row : rows) {
    BooleanEncoder enc;
    for (bool b : row.values) enc.append(b);
    auto bytes = enc.finish();
    EXPECT_EQ(to_hex(bytes.data(), bytes.size()), row.hex) << row.name;
    BooleanDecoder dec(bytes);
    for (bool b : row.values) EXPECT_EQ(dec.next().value(), b) << row.name;
    EXPECT_TRUE(dec.done()) << row.name;
  }
}

TEST(ValueColumns, RoundTripEveryKind) {
  const std::vector<ScalarValue> values{ScalarValue::null(),
                                        ScalarValue::boolean(false),
                                        ScalarValue::boolean(true),
                                        ScalarValue::uint(UINT64_MAX),
                                        ScalarValue::integer(INT64_MIN),
                                        ScalarValue::f64(3.14159267),
                                        ScalarValue::str("caf\xc3\xa9 \xf0\x9f\x98\x80"),
                                        ScalarValue::bytes("\x85\x6f"),
                                        ScalarValue::counter(-5),
                                        ScalarValue::timestamp(-905182979000),
                                        ScalarValue::unknown(12, "xyz")};
  ValueEncoder enc;
  for (const auto& v : values) enc.append(v);
  auto meta = enc.finish_meta();
  auto raw = enc.finish_raw();
  ValueDecoder dec(meta, raw);
  for (const auto& v : values) {
    auto got = dec.next();
    ASSERT_TRUE(got) << scalar_kind_name(v.kind);
    EXPECT_EQ(*got, v) << scalar_kind_name(v.kind);
  }
  EXPECT_TRUE(dec.raw_done());
}

TEST(ValueColumns, RefusesMetadataThatDisagreesWithBytes) {
  struct Row {
    const char* name;
    const char* meta;
    const char* raw;
    CrdtError error;
  } rows[] = {
      {"counter longer than its leb", "7f28", "0100", CrdtError::kBadValue},
      {"overlong counter", "7f28", "8000", CrdtError::kBadValue},
      {"f64 of 4 bytes", "7f45", "00000000", CrdtError::kBadValue},
      {"true with a byte", "7f12", "00", CrdtError::kBadValue},
      {"raw too short", "7f36", "61", CrdtError::kBadValue},
      {"invalid utf-8", "7f16", "ff", CrdtError::kBadUtf8},
      {"surrogate in utf-8", "7f36", "eda080", CrdtError::kBadUtf8},
  };
  for (const auto& row : rows) {
    auto meta = hex(row.meta);
    auto raw = hex(row.raw);
    ValueDecoder dec(meta, raw);
    auto got = dec.next();
    ASSERT_FALSE(got) << row.name;
    EXPECT_EQ(got.error(), row.error) << row.name;
  }
}

TEST(Chunk, HeaderChecksAndInflate) {
  const auto body = hex("0102030405");
  auto chunk = write_chunk(ChunkType::kChange, body);
  {
    ByteReader r(chunk);
    auto c = read_chunk(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(std::vector<std::uint8_t>(c->body.begin(), c->body.end()), body);
  }
  struct Row {
    const char* name;
    std::size_t index;
    std::uint8_t value;
    CrdtError error;
  } rows[] = {{"magic", 0, 0x86, CrdtError::kBadMagic},
              {"checksum", 5, 0x00, CrdtError::kBadChecksum},
              {"type", 8, 0x07, CrdtError::kUnknownChunkType},
              {"length beyond data", 9, 0x7f, CrdtError::kTruncated},
              {"body byte", 12, 0xee, CrdtError::kBadChecksum}};
  for (const auto& row : rows) {
    auto bad = chunk;
    bad[row.index] = row.value;
    ByteReader r(bad);
    auto c = read_chunk(r);
    ASSERT_FALSE(c) << row.name;
    EXPECT_EQ(c.error(), row.error) << row.name;
  }
  std::vector<std::uint8_t> big(5000, 'x');
  auto packed = deflate_raw(big);
  EXPECT_LT(packed.size(), 100u);
  EXPECT_EQ(inflate_raw(packed).value(), big);
  EXPECT_EQ(inflate_raw(packed, 4000).error(), CrdtError::kTooLarge);
  auto cut = packed;
  cut.resize(cut.size() / 2);
  EXPECT_EQ(inflate_raw(cut).error(), CrdtError::kBadDeflate);
  EXPECT_EQ(inflate_raw(hex("ffffffff")).error(), CrdtError::kBadDeflate);
}

}  // namespace
}  // namespace crdt
