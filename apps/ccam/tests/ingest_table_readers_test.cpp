/*
 * Checks the step that turns dBase field text into typed values, and the reading of the rule
 * tables built on it. Single-field cases go through read_field, which wraps a text in a one-record
 * table and applies one reader to it. The rule table test instead supplies tables without records
 * and watches which ones get opened and which error comes back. Errors carry the table, the column
 * and the refused text, so many cases compare the whole error and not just the failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccam/ingest/rule_tables.h"
#include "ccam/ingest/table_readers.h"
#include "ingest_fixtures.h"

namespace ccam::ingest {
namespace {

using testing::DbfBuilder;
using testing::MapSource;

TEST(ActivityKey, Parse) {
  struct Case {
    const char* text;
    const char* act;  // null: refused
    int activity;
  };
  // The first seven characters are the act code, four letters then three digits, raised to upper
  // case; the rest is the activity number. That number may have a leading space, zero or plus
  // sign, so "ABCD12301" gives activity 1. It is refused when it is 0, absent or not a number.
  const Case cases[] = {
      {"ABCD1231", "ABCD123", 1},  {"ABCD123 2", "ABCD123", 2},     {"ABCD12301", "ABCD123", 1},
      {"abcd123+4", "ABCD123", 4}, {"ABCD1230", nullptr, 0},        {"ABCD123", nullptr, 0},
      {"ABC12341", nullptr, 0},    {"ABCD123\xC3\xA9", nullptr, 0},
  };
  for (const auto& c : cases) {
    const auto key = parse_activity_key(c.text, "R_T", "AA_CODE");
    if (c.act) {
      ASSERT_TRUE(key.has_value()) << c.text;
      EXPECT_EQ(key->act.text(), c.act) << c.text;
      EXPECT_EQ(key->activity.value(), c.activity) << c.text;
    } else {
      ASSERT_FALSE(key.has_value()) << c.text;
      // The error quotes the text exactly as it was passed in.
      EXPECT_EQ(key.error(), IngestError::invalid_value("R_T", "AA_CODE", c.text)) << c.text;
    }
  }
}

// Reads the one record of a one-column table and applies `read`.
template <class Read>
auto read_field(const std::string& text, Read read) {
  MapSource s;
  // The column is 12 wide, so a longer text would be cut by the builder before the reader saw it.
  s.dbf["R_ACTE"] = DbfBuilder({{"ENTENTE", 12}}).row({text}).bytes();
  auto t = read_dbf_table(s, "R_ACTE");
  auto c = *dbf_column(*t, "ENTENTE");
  // The results are dereferenced unchecked, which relies on the table just built being valid and
  // holding one live record.
  auto r = **next_dbf_record(*t);
  return read(r, c);
}

TEST(ColumnReaders, Table) {
  auto entente = [](const std::string& t) { return read_field(t, entente_field); };
  EXPECT_EQ(*entente("N"), false);
  EXPECT_EQ(*entente(" O "), true);
  // Letter case matters for this flag: "n" is refused although "N" is accepted. A blank field is
  // an error and does not default to false.
  for (const char* bad : {"n", "Y", ""}) {
    EXPECT_EQ(entente(bad).error(), IngestError::invalid_value("R_ACTE", "ENTENTE", bad)) << bad;
  }
  auto count = [](const std::string& t) { return read_field(t, optional_count_field); };
  // Blank and "0" both mean that no count is given. Other values have to fit 8 bits, so 255 passes
  // and 256 fails.
  EXPECT_EQ(*count(""), std::nullopt);
  EXPECT_EQ(*count("0"), std::nullopt);
  EXPECT_EQ(*count("18"), std::optional<std::uint8_t>(18));
  EXPECT_EQ(*count("+255"), std::optional<std::uint8_t>(255));
  EXPECT_FALSE(count("256").has_value());
  EXPECT_FALSE(count("1.5").has_value());
  auto u32 = [](const std::string& t) { return read_field(t, optional_u32_field); };
  EXPECT_EQ(*u32("+7"), std::optional<std::uint32_t>(7));
  // 4294967295 is the largest 32-bit value, so the next number has to fail and not wrap to 0. A
  // lone "+" fails for want of a digit.
  EXPECT_EQ(*u32("4294967295"), std::optional<std::uint32_t>(4294967295u));
  EXPECT_FALSE(u32("4294967296").has_value());
  EXPECT_FALSE(u32("-1").has_value());
  EXPECT_FALSE(u32("+").has_value());
  // The same blank text that an optional reader takes as no value is an error for the required
  // one.
  EXPECT_FALSE(read_field("", u32_field).has_value());
  EXPECT_EQ(read_field(" abcd123 ", act_code_field)->text(), "ABCD123");
  EXPECT_EQ(read_field("ABC1234", act_code_field).error(),
            IngestError::invalid_value("R_ACTE", "ENTENTE", "ABC1234"));
}

TEST(ColumnReaders, ColumnGroupOfTheLongLabel) {
  MapSource s;
  // Columns count by their NOM_LONG prefix and keep table order, even with the unrelated X between
  // them. No record is needed, as only the column list is examined.
  s.dbf["R_ACTE"] =
      DbfBuilder({{"NOM_COURT", 2}, {"NOM_LONG", 2}, {"NOM_LONG2", 2}, {"X", 1}, {"NOM_LONGUE", 2}})
          .bytes();
  auto t = read_dbf_table(s, "R_ACTE");
  ASSERT_TRUE(t.has_value());
  auto group = column_group(*t);
  ASSERT_TRUE(group.has_value());
  std::vector<std::string> names;
  for (const auto& c : *group) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"NOM_LONG", "NOM_LONG2", "NOM_LONGUE"}));
}

TEST(RuleTables, AbsentLastTableFailsAfterTheOthersWereRead) {
  MapSource s;
  const std::vector<testing::FixtureColumn> dates = {{"DT_DEBUT", 8}, {"DT_FIN", 8}};
  // Puts the two date columns ahead of a table's own ones. No rows are added, so reading such a
  // table exercises only its header and columns.
  auto table = [&](std::vector<testing::FixtureColumn> own) {
    std::vector<testing::FixtureColumn> c = dates;
    c.insert(c.end(), own.begin(), own.end());
    return DbfBuilder(c).bytes();
  };
  s.dbf["R_TB02"] = table({{"COD_ASSONP", 2}, {"GRILLE_COD", 2}, {"COEF", 2}});
  s.dbf["R_TB03"] = table({{"COD_REGLE", 2}, {"GRILLE_COD", 2}, {"COEF", 2}});
  s.dbf["R_TB06"] = table(
      {{"MODIFI_COD", 1}, {"UNI_AGEMIN", 1}, {"AGE_MIN", 1}, {"UNI_AGEMAX", 1}, {"AGE_MAX", 1}});
  s.dbf["R_TB09"] = table({{"MODIF_COD1", 1}, {"MODIF_COD2", 1}});
  s.dbf["R_TB10"] = table({{"MODIFI_COD", 1}, {"TOP_MULTIP", 1}});
  s.dbf["R_TB11"] =
      table({{"COD_MODIFI", 1}, {"GRILLE_COD", 1}, {"COEF", 1}, {"FORFAIT", 1}, {"LIBELLE", 1}});
  s.dbf["R_TB19"] = table({{"NB_MODIFIC", 1}});
  const auto r = read_rule_tables(s);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, IngestError::Kind::kMissingTables);
  EXPECT_EQ(r.error().missing, std::vector<std::string>{"R_TB22"});
  // MapSource notes a table only after finding it, so the absent R_TB22 is missing from this list,
  // while the seven before it appear in reading order.
  EXPECT_EQ(s.opened, (std::vector<std::string>{"R_TB02", "R_TB03", "R_TB06", "R_TB09", "R_TB10",
                                                "R_TB11", "R_TB19"}));
  // A missing column is reported in the lookup order, the dates first.
  s.dbf["R_TB22"] = DbfBuilder({{"DT_DEBUT", 8}, {"COD_CONTXT", 2}}).bytes();
  const auto missing = read_rule_tables(s);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), IngestError::missing_column("R_TB22", "DT_FIN"));
}

TEST(RuleTables, ExclusiveEnd) {
  // The stored last day is inclusive, and the result is the day after it. The cases cross a leap
  // day and a year end, and an open end stays open.
  EXPECT_EQ(exclusive_end(make_date(2024, 2, 28)), make_date(2024, 2, 29));
  EXPECT_EQ(exclusive_end(make_date(2025, 12, 31)), make_date(2026, 1, 1));
  EXPECT_EQ(exclusive_end(std::nullopt), std::nullopt);
  // This is the last day the calendar type can hold. It has no following day, so it comes back
  // unchanged.
  const Date last{std::chrono::year::max(), std::chrono::December, std::chrono::day{31}};
  EXPECT_EQ(exclusive_end(last), last);
}

}  // namespace
}  // namespace ccam::ingest
