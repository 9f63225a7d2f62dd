/*
 * Checks the dBase III reader against tables built byte by byte in memory, from damaged headers to
 * text, date and decimal fields. Well-formed tables mostly come from DbfBuilder, odd or broken
 * ones from the header, descriptor and concat helpers. The bytes go into a MapSource under a table
 * name, read_dbf_table parses the header and columns, and next_dbf_record then hands out one
 * record per call. Field readers take a record together with a column looked up on the same open
 * table, so the table has to be open before a column can be asked for.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ccam/ingest/cp850.h"
#include "ccam/ingest/dbf_table.h"
#include "ingest_fixtures.h"

namespace ccam::ingest {
namespace {

using testing::DbfBuilder;
using testing::MapSource;

// The name is stored as given and MapSource looks it up by exact match, so a test has to open the
// table under the same spelling.
MapSource source_with(const std::string& name, std::vector<std::uint8_t> bytes) {
  MapSource s;
  s.dbf[name] = std::move(bytes);
  return s;
}

// Every live record's text of column `column`.
std::vector<std::string> texts(MapSource& s, const std::string& table, const std::string& column) {
  // The source is opened afresh here, so one source can serve several calls for different columns,
  // each starting at the first record.
  auto t = read_dbf_table(s, table);
  EXPECT_TRUE(t.has_value());
  std::vector<std::string> out;
  // The ASSERT macros only work in functions returning void, so this helper records the failure
  // with EXPECT and leaves by hand before the table is dereferenced.
  if (!t) return out;
  auto c = dbf_column(*t, column);
  EXPECT_TRUE(c.has_value());
  for (;;) {
    auto r = next_dbf_record(*t);
    EXPECT_TRUE(r.has_value());
    // The result has three states: an error, success without a record at the end of the table, and
    // success with a record. The first two both end the loop, so a read error cannot make it spin.
    if (!r || !*r) break;
    out.push_back(dbf_text_field(**r, *c));
  }
  return out;
}

TEST(DbfReader, ReadsLiveRecordsInOrderAndSkipsDeletedOnes) {
  // A record takes 1 + 7 + 10 = 18 bytes, the 1 being the deletion flag. The 18 bytes of 'Z'
  // appended below are therefore enough for one more record, which a reader going by file size
  // instead of the header's count would return.
  auto bytes = DbfBuilder({{"code", 7}, {"LIBELLE", 10}})
                   .row({"AAA0001", "first"})
                   .row({"\xFF\xFF garbage", "x"}, true)
                   .row({"AAA0002", "second"})
                   .bytes();
  // A stray record after the counted ones is never read.
  bytes.insert(bytes.end(), 18, 'Z');
  auto s = source_with("R_T", bytes);
  // The table spells its columns "code" and "LIBELLE" while the lookups use the opposite case, so
  // this also checks that column lookup ignores case.
  EXPECT_EQ(texts(s, "R_T", "CODE"), (std::vector<std::string>{"AAA0001", "AAA0002"}));
  EXPECT_EQ(texts(s, "R_T", "libelle"), (std::vector<std::string>{"first", "second"}));
}

// Two ways to get no live record: a header count of 0, and a count of 2 where both records carry
// the deletion flag and have to be skipped up to the end.
TEST(DbfReader, ZeroRecordsAndAllDeleted) {
  auto empty = source_with("R_T", DbfBuilder({{"A", 3}}).bytes());
  EXPECT_TRUE(texts(empty, "R_T", "A").empty());
  auto deleted =
      source_with("R_T", DbfBuilder({{"A", 3}}).row({"x"}, true).row({"y"}, true).bytes());
  EXPECT_TRUE(texts(deleted, "R_T", "A").empty());
}

struct HeaderCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  IngestError::Kind kind;
  std::string message;
};

// The record count is written as a single byte, so it has to stay below 256; the callers here pass
// 0. The two lengths are little-endian 16-bit values: 97 becomes 0x61 0x00.
std::vector<std::uint8_t> header(std::uint8_t version, std::uint32_t records,
                                 std::uint16_t header_length, std::uint16_t record_length) {
  std::vector<std::uint8_t> b(32, 0);
  b[0] = version;
  b[4] = static_cast<std::uint8_t>(records);
  b[8] = static_cast<std::uint8_t>(header_length);
  b[9] = static_cast<std::uint8_t>(header_length >> 8);
  b[10] = static_cast<std::uint8_t>(record_length);
  b[11] = static_cast<std::uint8_t>(record_length >> 8);
  return b;
}

// The name fills bytes 0 to 10 and is cut there, so a name of 11 or more characters leaves no NUL
// behind it. The other bytes, the column type included, stay 0.
std::vector<std::uint8_t> descriptor(const char* name, std::uint8_t length) {
  std::vector<std::uint8_t> d(32, 0);
  for (std::size_t i = 0; name[i] && i < 11; ++i) d[i] = static_cast<std::uint8_t>(name[i]);
  d[16] = length;
  return d;
}

// Appends the parts in argument order, so a call reads like the layout of the file: header,
// descriptors, end byte.
template <class... Parts>
std::vector<std::uint8_t> concat(const Parts&... parts) {
  std::vector<std::uint8_t> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

// A valid header length is 32 + 32 per column + 1 for the 0x0D, and a valid record length is 1 for
// the deletion flag plus the column lengths. One column of 3 thus needs 65 and 4, which is why 65
// with 5 fails. A header length of 72 leaves 40 bytes for descriptors: one whole descriptor, then
// 8 bytes that hold no 0x0D. The version 0x04 case also lacks its descriptor area, so it passes
// only if the version is judged first.
TEST(DbfReader, HeaderErrors) {
  const std::vector<std::uint8_t> cr = {0x0D};
  const HeaderCase cases[] = {
      {"short header", std::vector<std::uint8_t>(31, 3), IngestError::Kind::kBadTable,
       "the file is truncated"},
      {"version 0x04", header(0x04, 0, 33, 1), IngestError::Kind::kBadTable,
       "not a dBase III file"},
      {"header length 32", header(0x03, 0, 32, 1), IngestError::Kind::kBadTable, "invalid header"},
      {"record length 0", concat(header(0x03, 0, 33, 0), cr), IngestError::Kind::kBadTable,
       "invalid header"},
      {"descriptor area cut", header(0x03, 0, 97, 4), IngestError::Kind::kBadTable,
       "the file is truncated"},
      {"40-byte area without 0x0D",
       concat(header(0x03, 0, 72, 4), descriptor("A", 3), std::vector<std::uint8_t>(8, 1)),
       IngestError::Kind::kBadTable, "truncated column descriptor"},
      {"lengths do not add up", concat(header(0x03, 0, 65, 5), descriptor("A", 3), cr),
       IngestError::Kind::kBadTable, "column lengths do not match the record length"},
      {"0x0D first needs record length 1", concat(header(0x03, 0, 33, 2), cr),
       IngestError::Kind::kBadTable, "column lengths do not match the record length"},
  };
  for (const auto& c : cases) {
    auto s = source_with("R_T", c.bytes);
    auto t = read_dbf_table(s, "R_T");
    ASSERT_FALSE(t.has_value()) << c.name;
    EXPECT_EQ(t.error().kind, c.kind) << c.name;
    EXPECT_EQ(t.error().name, "R_T") << c.name;
    EXPECT_EQ(t.error().text, c.message) << c.name;
  }
}

// 0x83 is the dBase III version byte for a table with a memo file. Header length 33 and record
// length 1 are the smallest that fit: no descriptors, and records that are only a deletion flag.
TEST(DbfReader, AcceptsVersion0x83AndAnEmptyDescriptorArea) {
  const std::vector<std::uint8_t> cr = {0x0D};
  auto s = source_with("R_T", concat(header(0x83, 0, 33, 1), cr));
  auto t = read_dbf_table(s, "R_T");
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->columns().empty());
}

TEST(DbfReader, ColumnNamesAndOffsets) {
  const std::vector<std::uint8_t> cr = {0x0D};
  // The lengths follow from the two columns: 32 + 2 * 32 + 1 = 97 for the header and 1 + 2 + 3 = 6
  // for a record.
  auto s = source_with("R_T", concat(header(0x03, 0, 97, 6), descriptor("ABCDEFGHIJKLM", 2),
                                     descriptor(" cod_menu", 3), cr));
  auto t = read_dbf_table(s, "R_T");
  ASSERT_TRUE(t.has_value());
  ASSERT_EQ(t->columns().size(), 2u);
  EXPECT_EQ(t->columns()[0].name, "ABCDEFGHIJK");  // 11 bytes, no NUL
  // Offsets count from the start of the record, whose byte 0 is the deletion flag. The first
  // column starts at 1 and the second at 1 + 2 = 3.
  EXPECT_EQ(t->columns()[0].offset, 1u);
  EXPECT_EQ(t->columns()[1].name, "COD_MENU");
  EXPECT_EQ(t->columns()[1].offset, 3u);
  EXPECT_TRUE(dbf_column(*t, "cod_menu").has_value());
  const auto missing = dbf_column(*t, "NOM_LONG");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), IngestError::missing_column("R_T", "NOM_LONG"));
}

TEST(DbfReader, TruncatedLastRecordFailsOnlyWhenAsked) {
  auto bytes = DbfBuilder({{"A", 5}}).row({"one"}).row({"two"}).bytes();
  bytes.resize(bytes.size() - 1 - 4);  // drop 0x1A and 4 of the last 6 bytes
  auto s = source_with("R_T", bytes);
  auto t = read_dbf_table(s, "R_T");
  // Opening still succeeds although the header promises two records: the missing bytes are noticed
  // only when the second record is requested, after the first was delivered intact.
  ASSERT_TRUE(t.has_value());
  auto first = next_dbf_record(*t);
  ASSERT_TRUE(first.has_value() && first->has_value());
  auto second = next_dbf_record(*t);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), IngestError::bad_table("R_T", "the file is truncated"));
}

TEST(DbfFields, TextIsCodePage850AndTrimmed) {
  // The value with a NUL needs an explicit length, since building a string from a plain literal
  // would stop at the NUL and drop the "b".
  auto s = source_with("R_T", DbfBuilder({{"A", 8}, {"B", 4}, {"C", 3}})
                                  .row({"\x82\x85", "x\xFF", std::string("a\0b", 3)})
                                  .row({"   ", " \x90 ", "\x9C\xE1\xD5"})
                                  .bytes());
  EXPECT_EQ(texts(s, "R_T", "A"), (std::vector<std::string>{"\u00E9\u00E0", ""}));
  // The no-break space (0xFF) is white space and goes; NUL is not and stays.
  EXPECT_EQ(texts(s, "R_T", "B"), (std::vector<std::string>{"x", "\u00C9"}));
  EXPECT_EQ(texts(s, "R_T", "C"),
            (std::vector<std::string>{std::string("a\0b", 3), "\u00A3\u00DF\u0131"}));
}

TEST(DbfFields, Cp850CoversEveryByte) {
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::string text = decode_cp850(all);
  // Bytes below 0x80 map to themselves; each high byte to one BMP character
  // of two or three UTF-8 bytes, none of them repeated.
  EXPECT_EQ(text.substr(0, 128), std::string(reinterpret_cast<const char*>(all.data()), 128));
  std::set<std::string> seen;
  std::size_t pos = 128;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // In UTF-8 a lead byte of 0xE0 or above opens a three-byte sequence here, and a lower one a
    // two-byte sequence. A wrong step would split characters and spoil the count below.
    const std::size_t n = lead >= 0xE0 ? 3 : 2;
    seen.insert(text.substr(pos, n));
    pos += n;
  }
  // 128 high bytes giving 128 different strings shows that no two of them share a character.
  EXPECT_EQ(seen.size(), 128u);
  EXPECT_EQ(decode_cp850(std::vector<std::uint8_t>{0xB0, 0xDB, 0xFE}), "\u2591\u2588\u25A0");
}

TEST(DbfFields, JoinedTextKeepsTheSpacesBetweenParts) {
  // Parts are joined at their full column width and only the result is trimmed. "Une " is padded
  // to 6 characters, so "Une   " + "suite " gives "Une   suite" with three spaces. The zero-length
  // column adds nothing.
  auto s = source_with("R_T", DbfBuilder({{"NOM_LONG", 6}, {"NOM_LONG0", 6}, {"X", 0}})
                                  .row({"Ablat", "ion   "})
                                  .row({"Une ", "suite"})
                                  .bytes());
  auto t = read_dbf_table(s, "R_T");
  ASSERT_TRUE(t.has_value());
  std::vector<std::string> joined;
  for (;;) {
    auto r = next_dbf_record(*t);
    ASSERT_TRUE(r.has_value());
    if (!*r) break;
    joined.push_back(dbf_joined_text(**r, t->columns()));
  }
  EXPECT_EQ(joined, (std::vector<std::string>{"Ablat ion", "Une   suite"}));
}

TEST(DbfFields, Dates) {
  // An empty date with error false stands for a blank field, which is accepted; with error true
  // the text has to be refused.
  struct Case {
    const char* text;
    std::optional<Date> date;
    bool error;
  };
  // The refused texts cover separators, days missing from the calendar (29 February exists in 2024
  // but not in 2023), seven digits, and eight characters of which one is a sign.
  const Case cases[] = {
      {"20240131", make_date(2024, 1, 31), false},
      {" 20250101 ", make_date(2025, 1, 1), false},
      {"20240229", make_date(2024, 2, 29), false},
      {"", std::nullopt, false},
      {"2024-01-31", std::nullopt, true},
      {"20240231", std::nullopt, true},
      {"20230229", std::nullopt, true},
      {"2024013", std::nullopt, true},
      {"+2024013", std::nullopt, true},
  };
  // Ten characters leave room for "2024-01-31" and for the date with a space on both sides.
  DbfBuilder b({{"D", 10}});
  // Rows are added in case order, so the loop below can pair the nth record with the nth case.
  for (const auto& c : cases) b.row({c.text});
  auto s = source_with("R_T", b.bytes());
  auto t = read_dbf_table(s, "R_T");
  ASSERT_TRUE(t.has_value());
  const auto column = *dbf_column(*t, "D");
  for (const auto& c : cases) {
    auto r = next_dbf_record(*t);
    ASSERT_TRUE(r.has_value() && r->has_value());
    const auto d = dbf_date_field(**r, column);
    const auto required = read_required_dbf_date(**r, column);
    if (c.error) {
      ASSERT_FALSE(d.has_value()) << c.text;
      EXPECT_EQ(d.error(), IngestError::invalid_value("R_T", "D", dbf_text_field(**r, column)))
          << c.text;
    } else {
      ASSERT_TRUE(d.has_value()) << c.text;
      EXPECT_EQ(*d, c.date) << c.text;
      // A blank required date is the field error with the empty text.
      if (!c.date) {
        ASSERT_FALSE(required.has_value());
        EXPECT_EQ(required.error(), IngestError::invalid_value("R_T", "D", ""));
      } else {
        EXPECT_EQ(*required, *c.date);
      }
    }
  }
}

TEST(DbfFields, Decimals) {
  struct Case {
    const char* text;
    std::uint32_t scale;
    std::optional<std::int64_t> value;
  };
  // The result is the number times 10 to the scale: "12.5" at scale 2 gives 1250. Surplus decimals
  // pass only when they are zeros, so "12.500" is accepted and "12.501" is not.
  // "92233720368547758.07" lands exactly on the largest 64-bit signed value, and one hundredth
  // more is refused. Spaces are refused too, so a caller has to trim first. An empty value means
  // refused.
  const Case cases[] = {
      {"12.5", 2, 1250},
      {"12.50", 2, 1250},
      {"12.500", 2, 1250},
      {"12.501", 2, {}},
      {"-0.10", 2, -10},
      {".5", 2, 50},
      {"7", 2, 700},
      {"7.", 2, 700},
      {".", 2, {}},
      {"-", 2, {}},
      {"", 2, {}},
      {"+4", 2, {}},
      {"1,50", 2, {}},
      {"1.2.3", 2, {}},
      {"1e3", 2, {}},
      {" 1", 2, {}},
      {"1.2340", 3, 1234},
      {"1.5", 3, 1500},
      {"0.5", 3, 500},
      {"--1", 2, {}},
      {"92233720368547758.07", 2, 9223372036854775807},
      {"92233720368547758.08", 2, {}},
      {"1", 19, {}},
      {"5.0", 4, 50000},
      {"5", 4, {}},  // a gap of 4 places is refused
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_dbf_decimal(c.text, c.scale), c.value) << c.text << " scale " << c.scale;
  }
}

}  // namespace
}  // namespace ccam::ingest
