// The bounds within which outside workbooks are read, each refusal with its
// exact text.
#include "xlsx/workbook_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "archive_builder.h"
#include "xlsx/workbook_writer.h"

namespace xlsx {
namespace {

using testing::ArchiveBuilder;

const std::string kSheet = "<worksheet><sheetData/></worksheet>";

// Folds success and failure into one string, so a case states its whole outcome and a changed
// message fails the test.
std::string check_text(const Bytes& file) {
  const auto result = check_workbook_limits(file);
  return result ? "passes" : std::string(limits_failure_text(result.error()));
}

// Puts the given XML beside a valid sheet, so the outcome hangs on that part. The name can be
// changed to test how the part is recognised.
Bytes with_shared_texts(std::string xml, std::string name = "xl/sharedStrings.xml") {
  return ArchiveBuilder().add("xl/worksheets/sheet1.xml", kSheet).add(name, xml).build();
}

TEST(WorkbookLimitsTest, FileSizeAndArchiveShape) {
  // Exactly at the limit, the file gets past the size check and fails later for not being an
  // archive. One byte more changes the message, which shows that the limit is inclusive and tested
  // first.
  Bytes at_limit(kMaxWorkbookBytes, 'x');
  EXPECT_EQ(check_text(at_limit), "not a workbook");  // passes the size check
  at_limit.push_back('x');
  EXPECT_EQ(check_text(at_limit), "the file is too large");

  const Bytes workbook = ArchiveBuilder().add("a.xml", "<a/>").add("b.xml", "<b/>").build();
  EXPECT_EQ(check_text(workbook), "passes");
  // A zip is opened through the directory at its end. The first 40 bytes keep the opening local
  // header but lose that directory.
  EXPECT_EQ(check_text(Bytes(workbook.begin(), workbook.begin() + 40)), "not a workbook");
  const std::string plain = "plain text, no archive";
  EXPECT_EQ(check_text(Bytes(plain.begin(), plain.end())), "not a workbook");
  EXPECT_EQ(check_text({}), "not a workbook");

  // 256 parts is the last count allowed.
  for (const int parts : {256, 257}) {
    ArchiveBuilder builder;
    for (int i = 0; i < parts; ++i) builder.add("part" + std::to_string(i), "x");
    EXPECT_EQ(check_text(builder.build()), parts == 256 ? "passes" : "too many parts") << parts;
  }
}

TEST(WorkbookLimitsTest, SharedTextsHeader) {
  struct Case {
    const char* name;
    std::string xml;
    std::string text;
  };
  const std::string ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  // The count is pasted in unchecked, so malformed values can be tried. The part holds a single
  // text whatever it announces, so these cases test the announced number, not the texts present.
  const auto sst = [&](std::string count) {
    return "<?xml version=\"1.0\"?><sst" + ns + " count=\"1\" uniqueCount=\"" + count +
           "\"><si><t>a</t></si></sst>";
  };
  // The first sst start tag decides, matched without its prefix, and what follows it is not
  // examined, so unclosed or damaged XML after it passes. An empty-element sst does not count as a
  // start tag: alone it leaves the header unfound, and before a real one it is passed over. The
  // count must fit 64 unsigned bits: 18446744073709551615 parses and is too many, while one more
  // overflows and is damaged. An absent count is accepted.
  const Case cases[] = {
      {"1,000,000", sst("1000000"), "passes"},
      {"1,000,001", sst("1000001"), "too many texts"},
      {"plus sign", sst("+5"), "passes"},
      {"largest 64-bit", sst("18446744073709551615"), "too many texts"},
      {"past 64 bits", sst("18446744073709551616"), "damaged texts"},
      {"abc", sst("abc"), "damaged texts"},
      {"-1", sst("-1"), "damaged texts"},
      {"empty", sst(""), "damaged texts"},
      {"space before", sst(" 5"), "damaged texts"},
      {"no count", "<sst" + ns + "><si><t>a</t></si></sst>", "passes"},
      {"count in another case", "<sst UniqueCount=\"abc\"></sst>", "passes"},
      {"prefixed element", "<x:sst xmlns:x=\"u\" uniqueCount=\"2000000\"></x:sst>",
       "too many texts"},
      {"other tags first",
       "<root><other uniqueCount=\"abc\"/><sst uniqueCount=\"3\"/>"
       "<sst uniqueCount=\"7\">",
       "passes"},
      {"empty-element sst", "<sst uniqueCount=\"5\"/>", "damaged texts"},
      {"empty-element sst, then a start tag", "<r><sst/><sst uniqueCount=\"2000000\"></sst></r>",
       "too many texts"},
      {"start tag, then unclosed", "<sst uniqueCount=\"7\"><si>", "passes"},
      {"start tag, then damaged XML", "<sst uniqueCount=\"7\"><si>&bad;", "passes"},
      {"malformed attribute", "<sst uniqueCount=5>", "damaged texts"},
      {"empty part", "", "damaged texts"},
      {"not XML", "not xml at all", "damaged texts"},
      {"no sst element", "<other/>", "damaged texts"},
  };
  for (const Case& c : cases) EXPECT_EQ(check_text(with_shared_texts(c.xml)), c.text) << c.name;

  // The part is told by its name's end, in any letter case.
  EXPECT_EQ(check_text(with_shared_texts("junk", "xl/SharedStrings.XML")), "damaged texts");
  EXPECT_EQ(check_text(with_shared_texts("junk", "SHAREDSTRINGS.xml")), "damaged texts");
  // With another ending the part is not taken for shared texts, so its junk is never parsed as
  // such.
  EXPECT_EQ(check_text(with_shared_texts("junk", "xl/sharedStrings.xml.old")), "passes");
}

TEST(WorkbookLimitsTest, DamagedParts) {
  const std::string content = "<worksheet>checked content</worksheet>";
  // The second part is stored uncompressed, so its words can be found in the raw archive bytes
  // below.
  const Bytes good =
      ArchiveBuilder().add("first.xml", "<a/>").add("xl/s.xml", content, true).build();
  ASSERT_EQ(check_text(good), "passes");
  const std::string raw(good.begin(), good.end());

  // A byte of the stored content changed: its checksum no longer matches.
  Bytes wrong_crc = good;
  // Flips the lowest bit of the "e", making it "d". The length stays the same, so the checksum
  // alone gives the change away.
  wrong_crc[raw.find("checked") + 2] ^= 1;
  EXPECT_EQ(check_text(wrong_crc), "the content is too large or damaged");

  // The second part's headers announce encryption: it cannot be opened.
  const std::size_t second_entry = raw.find("PK\x01\x02", raw.find("PK\x01\x02") + 1);
  // Searching from offset 1 skips the first part's local header, which starts the file.
  const std::size_t second_local = raw.find("PK\x03\x04", 1);
  ASSERT_NE(second_entry, std::string::npos);
  ASSERT_NE(second_local, std::string::npos);
  Bytes encrypted = good;
  // Bit 0 of the general purpose flags marks encryption. The flags sit at offset 8 of a central
  // directory entry and at offset 6 of a local header, and both copies are set so that they agree.
  encrypted[second_entry + 8] |= 1;
  encrypted[second_local + 6] |= 1;
  EXPECT_EQ(check_text(encrypted), "unreadable part");

  // Its local header damaged: the read fails.
  Bytes bad_local = good;
  // Offset 26 is the low byte of the name length. Going from 8 to 200 moves the supposed start of
  // the data 192 bytes too far.
  bad_local[second_local + 26] = 200;
  EXPECT_EQ(check_text(bad_local), "the content is too large or damaged");

  // Damaged deflate data.
  const Bytes deflated = ArchiveBuilder().add("a.xml", std::string(5000, 'a') + "end").build();
  Bytes corrupt = deflated;
  // The compressed data follows the 30-byte local header, the name and the
  // extra field.
  const std::size_t data_start =
      30 + (corrupt[26] | corrupt[27] << 8) + (corrupt[28] | corrupt[29] << 8);
  // Inverts the fourth compressed byte and leaves the headers alone, so the archive still opens
  // and the damage shows up on inflating.
  corrupt[data_start + 3] ^= 0xFF;
  EXPECT_EQ(check_text(corrupt), "the content is too large or damaged");
}

TEST(WorkbookLimitsTest, ADecompressionBombIsReadWithFlatMemory) {
  const Bytes bomb = ArchiveBuilder()
                         .add("xl/worksheets/sheet1.xml", kSheet)
                         .add_generated("big.xml", "", 300ull << 20, '\0')
                         .build();
  // 300 MiB of zeros pack into less than 8 MiB, so the size of the file says little about what it
  // unpacks to.
  ASSERT_LT(bomb.size(), 8u << 20);
  rusage before{};
  // ru_maxrss is a high-water mark, in KiB on Linux. The difference of two readings is what the
  // check added to the peak: under 32 MiB, though the content is 300 MiB.
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(check_text(bomb), "the content is too large or damaged");
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "peak memory grew, in KiB";

  // The allowance spent while the shared-texts header is still looked for.
  const Bytes texts_bomb =
      ArchiveBuilder()
          .add_generated("xl/sharedStrings.xml", "<?xml version=\"1.0\"?>", 300ull << 20, ' ')
          .build();
  // No sst tag turns up among the spaces before the allowance runs out, so the header counts as
  // missing and the message is the one for texts.
  EXPECT_EQ(check_text(texts_bomb), "damaged texts");

  // Parts that fit one by one but not together.
  const Bytes spread = ArchiveBuilder()
                           .add_generated("a.xml", "", 150ull << 20, 'a')
                           .add_generated("b.xml", "", 150ull << 20, 'b')
                           .build();
  // 150 and 150 MiB exceed the allowance together, which shows that it is shared by the parts and
  // not renewed for the next one.
  EXPECT_EQ(check_text(spread), "the content is too large or damaged");
}

TEST(WorkbookLimitsTest, WorkbooksOfTheWriterPass) {
  WorkbookWriter writer;
  ASSERT_TRUE(writer.add_sheet("procedures"));
  ASSERT_TRUE(writer.write_text(0, 0, "id"));
  auto bytes = writer.save();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(check_text(*bytes), "passes");
}

}  // namespace
}  // namespace xlsx
