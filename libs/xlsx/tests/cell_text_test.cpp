// Cell texts as written into and read back from a sheet's XML.
#include "xlsx/cell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace xlsx {
namespace {

// Each row pairs a raw text with the XML expected for it. A character XML cannot carry becomes
// _xHHHH_, and an underscore that already begins such a pattern becomes _x005F_, so a reader can
// tell the two apart. CR turns into a reference because an XML parser would otherwise normalise it
// to LF. The control-character literal is split in two so that the hex escape does not swallow the
// "b" after it.
TEST(CellTextTest, EscapesWhatXmlWouldLoseOrRefuse) {
  struct Case {
    const char* name;
    std::string text;
    std::string xml;
  };
  const Case cases[] = {
      {"plain", "Dupont Jean", "Dupont Jean"},
      {"markup", "a<b>&c", "a&lt;b&gt;&amp;c"},
      {"cdata end", "]]>", "]]&gt;"},
      {"CR kept as a reference", "a\rb\r\nc", "a&#13;b&#13;\nc"},
      {"TAB and LF literal", "a\tb\nc", "a\tb\nc"},
      {"C0 control",
       std::string("a\x01"
                   "b\x1F",
                   4),
       "a_x0001_b_x001F_"},
      {"NUL", std::string("a\0b", 3), "a_x0000_b"},
      {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", "_xFFFE__xFFFF_"},
      {"literal escape", "_x0041_", "_x005F_x0041_"},
      {"literal escape, lower-case digits", "a_x00e9_", "a_x005F_x00e9_"},
      {"escape-like but short", "_x004_", "_x004_"},
      {"escape-like but not hex", "_xZZZZ_", "_xZZZZ_"},
      {"underscores", "__a_", "__a_"},
      {"accents and emoji", "é\xF0\x9F\x98\x80", "é\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    // The output starts non-empty to show that the function appends and does not escape what is
    // already there.
    std::string out = "<";
    ASSERT_TRUE(append_cell_text(out, c.text)) << c.name;
    EXPECT_EQ(out, "<" + c.xml) << c.name;
  }
}

TEST(CellTextTest, RefusesInvalidUtf8AndLeavesTheOutputAlone) {
  // In turn: a sequence cut short, an overlong NUL, a surrogate half, and a bad byte after valid
  // text, whose "ok" must not stay behind in the output.
  for (const std::string text : {"a\xC3", "\xC0\x80", "\xED\xA0\x80", "ok\xFF"}) {
    std::string out = "kept";
    EXPECT_FALSE(append_cell_text(out, text));
    EXPECT_EQ(out, "kept");
  }
}

TEST(CellTextTest, CountsCharactersAndTheLongestLine) {
  std::string out;
  const auto size = append_cell_text(out, "éé\nabcd\nx");
  ASSERT_TRUE(size);
  // 2 + 1 + 4 + 1 + 1: line breaks count, and é counts once although it takes two bytes.
  EXPECT_EQ(size->chars, 9u);
  EXPECT_EQ(size->longest_line, 4u);
}

TEST(CellTextTest, DecodesEscapes) {
  struct Case {
    std::string xml_text;
    std::string text;
  };
  // Decoding runs once from left to right: _x005F_ gives "_", and the x0041_ after it is not
  // looked at again. A surrogate pair makes one character; a lone half stays as written.
  const Case cases[] = {
      {"_x0041_", "A"},
      {"_x005F_x0041_", "_x0041_"},
      {"_x00e9_", "é"},
      {"_x000D_", "\r"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"_xD83D_", "_xD83D_"},
      {"_xDE00_x", "_xDE00_x"},
      {"_x41_", "_x41_"},
      {"no escape", "no escape"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_cell_escapes(c.xml_text), c.text) << c.xml_text;
}

TEST(CellTextTest, DecodingUndoesEscaping) {
  // What an XML reader hands back for the escaped form: the references
  // decoded, the workbook escapes still there.
  const std::string texts[] = {"_x0041_", std::string("\x01_x005F_\x02", 9), "a\rb", "__x1234__"};
  for (const std::string& text : texts) {
    std::string xml;
    ASSERT_TRUE(append_cell_text(xml, text));
    std::string character_data;
    for (std::size_t i = 0; i < xml.size();) {
      // CR is the one reference to undo here, since none of the texts holds markup characters.
      if (xml.compare(i, 5, "&#13;") == 0) {
        character_data += '\r', i += 5;
      } else {
        character_data += xml[i++];
      }
    }
    EXPECT_EQ(decode_cell_escapes(character_data), text);
  }
}

}  // namespace
}  // namespace xlsx
