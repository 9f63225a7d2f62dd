/*
 * Pins the grammar and the error reports of the companion table parser, then checks the text built
 * into the program against the shared data file. Small texts go through parse_companion_table, and
 * a refusal is compared by its exact diagnostic string or by its fields, so the wording, the line
 * number and the order of the checks are all held fixed. Accepted texts are read back through get,
 * keys and companions. Frequencies come back as whole hundredths, so 100.00 is 10000 and 0.01 is
 * 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ccam/companions/companion_table.h"

namespace ccam {
namespace {

using Kind = CompanionTableError::Kind;

// Unwraps the result without a check, so the text must be a well-formed upper-case code.
ActCode code(std::string_view text) { return *ActCode::from_bytes(text); }

// Four comment lines like the shipped text's, so that line numbers of the
// first data line start at 5.
const std::string kHeader = "# one\n# two\n# three\n# four\n";

std::string shared_companions_path() { return CCAM_COMPANIONS_FILE; }

// A text with more than one fault must report the one that the parser meets first, so reordering
// the parser's checks can change the expected strings here.
TEST(ParseCompanionTable, RefusesEveryErrorWithItsLineAndText) {
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostic;
  };
  const std::vector<Case> cases = {
      {"line of spaces only", kHeader + "   \n", "Malformed { line: 5 }"},
      {"no tab", kHeader + "AAAA001 BBBB001:100.00\n", "Malformed { line: 5 }"},
      {"lower-case key", kHeader + "aaaa001\tBBBB001:100.00\n",
       "InvalidCode { line: 5, value: aaaa001 }"},
      {"key with spaces before the tab", kHeader + "AAAA001  \tBBBB001:100.00\n",
       "InvalidCode { line: 5, value: AAAA001   }"},
      {"lower-case companion", kHeader + "AAAA001\tBbBB001:100.00\n",
       "InvalidCode { line: 5, value: BbBB001 }"},
      {"second tab stays in the item", kHeader + "AAAA001\tBBBB001:100.00\tCCCC001:1.00\n",
       "InvalidFrequency { line: 5, value: BBBB001:100.00\tCCCC001:1.00 }"},
      {"no colon", kHeader + "AAAA001\tBBBB001\n", "InvalidFrequency { line: 5, value: BBBB001 }"},
      {"no decimals", kHeader + "AAAA001\tABCD123:100\n",
       "InvalidFrequency { line: 5, value: ABCD123:100 }"},
      {"one decimal", kHeader + "AAAA001\tABCD123:100.0\n",
       "InvalidFrequency { line: 5, value: ABCD123:100.0 }"},
      {"four integer digits", kHeader + "AAAA001\tABCD123:1000.00\n",
       "InvalidFrequency { line: 5, value: ABCD123:1000.00 }"},
      {"no integer digit", kHeader + "AAAA001\tABCD123:.50\n",
       "InvalidFrequency { line: 5, value: ABCD123:.50 }"},
      {"zero", kHeader + "AAAA001\tABCD123:0.00\n",
       "InvalidFrequency { line: 5, value: ABCD123:0.00 }"},
      {"above 100", kHeader + "AAAA001\tABCD123:100.01\n",
       "InvalidFrequency { line: 5, value: ABCD123:100.01 }"},
      {"sign", kHeader + "AAAA001\tABCD123:+1.00\n",
       "InvalidFrequency { line: 5, value: ABCD123:+1.00 }"},
      {"same key twice", kHeader + "AAAA001\tBBBB001:1.00\nAAAA001\tBBBB001:1.00\n",
       "Unordered { line: 6 }"},
      {"descending keys", kHeader + "BBBB001\tCCCC001:1.00\n\n# late\nAAAA001\tCCCC001:1.00\n",
       "Unordered { line: 8 }"},
      {"tab and nothing else", kHeader + "AAAA001\t\n", "NoCompanion { line: 5 }"},
      {"tab and spaces only", kHeader + "AAAA001\t   \n", "NoCompanion { line: 5 }"},
      {"own key", kHeader + "AAAA001\tBBBB001:9.00 AAAA001:1.00\n", "SelfReference { line: 5 }"},
      {"repeated companion", kHeader + "AAAA001\tBBBB001:9.00 BBBB001:1.00\n",
       "Repeated { line: 5, code: ActCode(BBBB001) }"},
      {"rising frequency", kHeader + "AAAA001\tBBBB001:50.00 CCCC001:60.00\n",
       "Unranked { line: 5, code: ActCode(CCCC001) }"},
      {"item error reported before the count",
       kHeader + "AAAA001\t" +
           [] {
             std::string items;
             // Gives 21 items, one over the limit of 20, with codes BBBB100 to BBBB120 so that
             // each keeps three digits. The trailing x is then the 22nd item, and its error must
             // win over TooMany: the count is judged only after the items have been read.
             for (int i = 0; i < 21; ++i) items += "BBBB" + std::to_string(100 + i) + ":1.00 ";
             return items + "x";
           }(),
       "InvalidFrequency { line: 5, value: x }"},
      {"crlf line ends", kHeader + "AAAA001\tBBBB001:1.00\r\nAAAA001\tBBBB001:1.00\r\n",
       "Unordered { line: 6 }"},
      {"last line without line feed", kHeader + "AAAA001\tBBBB001:1.00\nAAAA001",
       "Malformed { line: 6 }"},
  };
  for (const Case& c : cases) {
    auto table = parse_companion_table(c.text);
    // Stops the test when a text is accepted, since the next line reads error(), which exists only
    // on a refusal.
    ASSERT_FALSE(table.has_value()) << c.name;
    EXPECT_EQ(table.error().diagnostic(), c.diagnostic) << c.name;
  }
}

TEST(ParseCompanionTable, ErrorCarriesItsFields) {
  auto repeated = parse_companion_table("AAAA001\tBBBB001:9.00 BBBB001:1.00\n");
  ASSERT_FALSE(repeated.has_value());
  EXPECT_EQ(repeated.error(), (CompanionTableError{Kind::Repeated, 1, "", code("BBBB001")}));
  // The line number is passed in by the caller and must come back unchanged in the error.
  auto invalid = parse_companion_code("AAA0001", 12);
  ASSERT_FALSE(invalid.has_value());
  EXPECT_EQ(invalid.error(), (CompanionTableError{Kind::InvalidCode, 12, "AAA0001", {}}));
}

TEST(ParseCompanionTable, CountLimitsAndAcceptedForms) {
  auto items = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "BBBB" + std::to_string(100 + i) + ":1.00 ";
    return s;
  };
  // Twenty companions are the most that a key may have; the 21 below are refused. Equal
  // frequencies in a row are fine, as only a rise is an error.
  auto twenty = parse_companion_table("AAAA001\t" + items(20) + "\n");
  ASSERT_TRUE(twenty.has_value());
  EXPECT_EQ(twenty->get(code("AAAA001")).size(), 20u);
  auto many = parse_companion_table("AAAA001\t" + items(21) + "\n");
  ASSERT_FALSE(many.has_value());
  EXPECT_EQ(many.error().diagnostic(), "TooMany { line: 1 }");

  // Collects the lenient forms in one text: comment and blank lines, extra spaces around items,
  // integer parts padded to three digits (050.00 gives 5000, 000.01 gives 1), equal neighbours,
  // and a last line without a line feed.
  auto table = parse_companion_table(
      "# c\n\nAAAA001\t BBBB001:050.00  CCCC001:50.00 DDDD001:000.01 \n"
      "ZZZZ999\tAAAA001:100.00");
  ASSERT_TRUE(table.has_value());
  const std::vector<Companion> expected = {
      {code("BBBB001"), 5000}, {code("CCCC001"), 5000}, {code("DDDD001"), 1}};
  auto got = table->get(code("AAAA001"));
  EXPECT_EQ(std::vector<Companion>(got.begin(), got.end()), expected);
  EXPECT_EQ(table->get(code("ZZZZ999")).size(), 1u);
  // A code that occurs only as a companion is not a key. It gets an empty range, as does a code
  // that is absent from the text altogether.
  EXPECT_TRUE(table->get(code("BBBB001")).empty());
  EXPECT_TRUE(table->get(code("AAAA000")).empty());
}

// An empty line is skipped, unlike a line of spaces, which is refused as malformed.
TEST(ParseCompanionTable, TextsWithoutDataGiveAnEmptyTable) {
  for (const char* text : {"", "# only a comment\n", "#a\n\n#b", "\n\n"}) {
    auto table = parse_companion_table(text);
    ASSERT_TRUE(table.has_value()) << text;
    EXPECT_TRUE(table->keys().empty());
    EXPECT_TRUE(table->companions().empty());
  }
}

TEST(LoadCompanionTable, EmbeddedTextIsTheSharedFileAndHasItsTotals) {
  // Opened in binary mode so that line ends reach the comparison below byte for byte.
  std::ifstream in(shared_companions_path(), std::ios::binary);
  if (!in) {
    // Built without the shared data: the embedded text is a comment only.
    auto table = load_companion_table();
    ASSERT_TRUE(table.has_value());
    EXPECT_TRUE(table->keys().empty());
    GTEST_SKIP() << "no " << shared_companions_path();
  }
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(shipped_companion_text(), file.str());

  auto table = load_companion_table();
  ASSERT_TRUE(table.has_value()) << table.error().diagnostic();
  EXPECT_EQ(table->keys().size(), 178u);
  EXPECT_EQ(table->companions().size(), 357u);

  // Each key stores only the end of its range in the shared companions list, and its start is the
  // end of the key before. The keys must therefore be walked in order, carrying begin along.
  std::map<std::size_t, int> lines_by_count;
  std::uint32_t begin = 0;
  for (const CompanionTable::Key& key : table->keys()) {
    ++lines_by_count[key.end - begin];
    begin = key.end;
  }
  // Agrees with the totals above: 88+53+24+6+4+1+2 is 178 keys, and 88+106+72+24+20+7+40 is 357
  // companions.
  const std::map<std::size_t, int> expected_counts = {{1, 88}, {2, 53}, {3, 24}, {4, 6},
                                                      {5, 4},  {7, 1},  {20, 2}};
  EXPECT_EQ(lines_by_count, expected_counts);

  int not_full = 0;
  // Adds 1 for each companion whose frequency is below or otherwise different from 100.00.
  for (const Companion& c : table->companions()) not_full += c.frequency != 10000;
  EXPECT_EQ(not_full, 11);

  auto ahqp002 = table->get(code("AHQP002"));
  const std::vector<Companion> expected = {{code("NKQP003"), 10000}, {code("NKQP001"), 5388}};
  EXPECT_EQ(std::vector<Companion>(ahqp002.begin(), ahqp002.end()), expected);
}

}  // namespace
}  // namespace ccam
