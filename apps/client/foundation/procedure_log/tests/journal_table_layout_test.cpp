// The journal table's layout: its operations, and the stored text both
// ways, including every kind of damaged text.
#include "client/foundation/procedure_log/journal_table_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrel::client::procedure_log {
namespace {

using C = JournalTableColumn;
namespace codec = journal_layout_codec;

// The rows with a wrong or missing version also name age, which is not a standard column. A
// decoder that ignored the version would therefore give a different layout and fail here.
TEST(JournalTableLayoutTest, DecodingFallsBackToTheStandardLayout) {
  const struct {
    const char* name;
    std::optional<QString> text;
  } cases[] = {
      {"no text", std::nullopt},
      {"empty", QString()},
      {"not JSON", QStringLiteral("{\"v\":1,")},
      {"an array", QStringLiteral("[1]")},
      {"a number", QStringLiteral("1")},
      {"version 2", QStringLiteral("{\"v\":2,\"columns\":[\"age\"]}")},
      {"version as text", QStringLiteral("{\"v\":\"1\",\"columns\":[\"age\"]}")},
      {"no version", QStringLiteral("{\"columns\":[\"age\"]}")},
      {"version only", QStringLiteral("{\"v\":1}")},
      {"empty columns", QStringLiteral("{\"v\":1,\"columns\":[]}")},
      {"no known column", QStringLiteral("{\"v\":1,\"columns\":[\"x\",null,3]}")},
      {"columns not a list", QStringLiteral("{\"v\":1,\"columns\":\"age\",\"widths\":[]}")},
  };
  for (const auto& c : cases) {
    // The row's name in the message tells which text failed.
    EXPECT_EQ(codec::decode(c.text), JournalTableLayout::standard()) << c.name;
  }
  // 1.0 and 1 are the same JSON number value, so this text is accepted and its column list is
  // used.
  EXPECT_EQ(codec::decode(QStringLiteral("{\"v\":1.0,\"columns\":[\"age\"]}")).columns(),
            (JournalTableLayout::Columns{C::age}));
}

// One bad entry costs only itself: the valid entries around it are still read.
TEST(JournalTableLayoutTest, DecodingSkipsTheBadParts) {
  const JournalTableLayout columns =
      codec::decode(QStringLiteral("{\"v\":1,\"columns\":[\"age\",\"age\",\"date\",\"nope\",7]}"));
  // The second age is dropped and the order stays as stored, although date comes first in the
  // enum.
  EXPECT_EQ(columns.columns(), (JournalTableLayout::Columns{C::age, C::date}));
  EXPECT_TRUE(columns.widths().empty());

  const JournalTableLayout widths = codec::decode(QStringLiteral(
      "{\"v\":1,\"widths\":{\"date\":30,\"patient\":1000.4,\"total\":\"120\",\"nope\":90,"
      "\"tags\":123.5,\"side\":null}}"));
  EXPECT_EQ(widths.columns(), JournalTableLayout::standardColumns());
  // 30 is raised to 60, 1000.4 lowered to 600 and 123.5 rounded up to 124. The text, the null and
  // the unknown key leave no entry, so those columns keep no set width.
  EXPECT_EQ(widths.widths(),
            (JournalTableLayout::Widths{{C::date, 60}, {C::patient, 600}, {C::tags, 124}}));
}

TEST(JournalTableLayoutTest, EncodingWritesMembersInTheirFixedOrder) {
  EXPECT_EQ(codec::encode(JournalTableLayout::standard()), QStringLiteral("{\"v\":1}"));
  // A width alone leaves the columns standard, so no column list is written.
  EXPECT_EQ(codec::encode(JournalTableLayout::standard().withWidth(C::date, 120)),
            QStringLiteral("{\"v\":1,\"widths\":{\"date\":120}}"));
  // Widths in enum order, whatever order they were set in.
  const JournalTableLayout layout = JournalTableLayout::standard()
                                        .reordered(1, 0)
                                        .withWidth(C::followUp, 80)
                                        .withWidth(C::birthDate, 99.5)
                                        .withWidth(C::date, 120);
  // Swapping the first two columns makes the list differ from the standard one, so all eleven
  // shown columns are written, not just the moved ones.
  const QString text = codec::encode(layout);
  EXPECT_EQ(text, QStringLiteral(
                      "{\"v\":1,\"columns\":[\"patient\",\"date\",\"tags\",\"pathology\",\"side\","
                      "\"surgery\",\"laboratory\",\"codification\",\"over_fee\",\"payment\","
                      "\"follow_up\"],\"widths\":{\"date\":120,\"birth_date\":100,"
                      "\"follow_up\":80}}"));
  // Holds because 99.5 was already rounded to 100 when it was set; rounding only while writing
  // would make the two layouts differ.
  EXPECT_EQ(codec::decode(text), layout);
  // Hiding a column and showing it again is the standard layout again.
  EXPECT_EQ(codec::encode(JournalTableLayout::standard().hiding(C::side).showing(C::side)),
            QStringLiteral("{\"v\":1}"));
}

// A refused request is checked by comparing whole layouts, so an unwanted change to either the
// columns or the widths shows up.
TEST(JournalTableLayoutTest, OperationsRefuseWhatMakesNoSense) {
  const JournalTableLayout& standard = JournalTableLayout::standard();
  const JournalTableLayout single(JournalTableLayout::Columns{C::age}, {});
  EXPECT_EQ(single.hiding(C::age), single);
  EXPECT_EQ(standard.hiding(C::age), standard);  // not shown
  EXPECT_EQ(standard.reordered(0, 0), standard);
  EXPECT_EQ(standard.reordered(-1, 2), standard);
  // Eleven columns are shown, so 10 is the last valid place and 11 is just outside.
  EXPECT_EQ(standard.reordered(0, 11), standard);
  // Infinity is refused rather than clamped to 600, unlike the finite 600.4 below.
  EXPECT_EQ(standard.withWidth(C::date, std::numeric_limits<double>::infinity()), standard);
  EXPECT_EQ(standard.withWidth(C::date, std::nan("")), standard);
  EXPECT_EQ(standard.withAutoWidth(C::date), standard);
  EXPECT_EQ(standard.withWidth(C::date, 59.6).widthOf(C::date), 60);
  EXPECT_EQ(standard.withWidth(C::date, 600.4).widthOf(C::date), 600);
  // Removing the width erases its entry, so the layout equals the standard one again instead of
  // holding a default number.
  EXPECT_EQ(standard.withWidth(C::date, 200).withAutoWidth(C::date), standard);
  // A hidden column keeps its width.
  EXPECT_EQ(standard.withWidth(C::side, 90).hiding(C::side).widthOf(C::side), 90);
}

TEST(JournalTableLayoutTest, ShowingPutsAColumnBeforeItsNaturalSuccessor) {
  const JournalTableLayout& standard = JournalTableLayout::standard();
  // Age is 3 in the enum and the next higher shown column is tags, 5, which stands at index 2
  // after date and patient.
  const JournalTableLayout withAge = standard.showing(C::age);
  EXPECT_EQ(withAge.columns()[2], C::age);  // before tags
  // No column has a higher enum value than adverseEvent, so it goes to the end.
  EXPECT_EQ(standard.showing(C::adverseEvent).columns().back(), C::adverseEvent);
  // After a reorder the successor's current place counts: tags moved first.
  const JournalTableLayout moved = standard.reordered(2, 0);
  // Sex, 4, still has tags, 5, as its successor; tags now stands at 0, so sex lands there, ahead
  // of date and patient.
  EXPECT_EQ(moved.showing(C::sex).columns()[0], C::sex);
  // These are the nine of the twenty columns that are not shown by default.
  EXPECT_EQ(standard.hidden(),
            (JournalTableLayout::Columns{C::birthDate, C::age, C::sex, C::duration, C::ccamTotal,
                                         C::total, C::received, C::outstanding, C::adverseEvent}));
  EXPECT_TRUE(standard.isStandard());
  EXPECT_FALSE(withAge.isStandard());
  // Showing and then hiding age restores an equal layout, and equal layouts must hash alike to
  // work as hash keys.
  EXPECT_EQ(qHash(withAge.hiding(C::age)), qHash(standard));
}

}  // namespace
}  // namespace tavrel::client::procedure_log
