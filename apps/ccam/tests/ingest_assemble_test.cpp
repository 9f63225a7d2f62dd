// The assembly of a complete, small crafted archive (the 21 tables, written
// by the test) into a nomenclature, and the refusals of each table reader.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ccam/ingest/assemble.h"
#include "ccam/ingest/ingest_archive.h"
#include "ccam/storage/nomenclature_snapshot.h"
#include "ingest_fixtures.h"
#include "memory_zip.h"

namespace ccam::ingest {
namespace {

using testing::DbfBuilder;
using testing::FixtureColumn;
using testing::MapSource;
using Rows = std::vector<std::vector<std::string>>;

// One table of the crafted archive as plain text cells, kept editable so that a test can change a
// field before `Archive::source()` turns the table into DBF bytes. Every row needs one cell per
// column, in column order, because both `set()` and the fixture rows address cells by position.
struct Table {
  std::vector<FixtureColumn> columns;
  Rows rows;
  // May be shorter than `rows`: `source()` treats a row without an entry as not deleted, so the
  // vector can stay empty until a test wants a deleted record.
  std::vector<bool> deleted;
};

// History starts here. A version that ended by this day is not kept, and one that began earlier
// has its start moved up to this day: ABCD002, effective 2020-01-01, is expected to start on
// 2025-01-01.
const Date kCutoff = make_date(2025, 1, 1);

// The 21 tables with 1,000 filler acts (ZZZZ000 to ZZZZ999, in force from
// 2020) and the acts, rules and labels the tests look at.
class Archive {
 public:
  // Columns are declared first, then the rows that rely on their order. The fillers go in before
  // the named acts, so rows 0 to 999 of R_ACTE are ZZZZ000 to ZZZZ999, which the cases that edit
  // R_ACTE by row number depend on.
  Archive() {
    const std::vector<FixtureColumn> dates = {{"DT_DEBUT", 8}, {"DT_FIN", 8}};
    // Puts DT_DEBUT and DT_FIN ahead of the table's own columns, so rows of these tables begin
    // with the two dates. For R_TB19, the row {"20200101", "", "4"} reads as start, open end, and
    // four modifiers.
    auto with_dates = [&](std::vector<FixtureColumn> own) {
      std::vector<FixtureColumn> c = dates;
      c.insert(c.end(), own.begin(), own.end());
      return c;
    };
    // `act()` and the direct edits of cells 6 to 8 below follow this order. The three NOM_LONG
    // columns are only 8 wide, so a longer label has to continue from one into the next.
    t["R_ACTE"].columns = {{"COD_ACTE", 13}, {"DT_MODIF", 8},   {"DT_EFFET", 8}, {"DT_FIN", 8},
                           {"MENU_COD", 10}, {"TYPE_COD", 3},   {"SEXE", 3},     {"REMBOU_COD", 3},
                           {"ENTENTE", 3},   {"NOM_COURT", 20}, {"NOM_LONG", 8}, {"NOM_LONG0", 8},
                           {"NOM_LONGE", 8}};
    t["R_ACTE_IVITE"].columns = {
        {"ACTE_COD", 13}, {"ACDT_MODIF", 8}, {"ACTIV_COD", 3}, {"DT_MODIF", 8}};
    t["R_ACTE_IVITE_PHASE"].columns = {{"AA_COD", 10},  {"AADT_MODIF", 8}, {"PHASE_COD", 3},
                                       {"DT_MODIF", 8}, {"AGE_MIN", 4},    {"AGE_MAX", 4}};
    t["R_PU_BASE"].columns = {
        {"AAP_COD", 12}, {"APDT_MODIF", 8}, {"GRILLE_COD", 6}, {"PU_BASE", 12}};
    t["R_ACTIVITE_MODIFICATEUR"].columns =
        with_dates({{"AA_CODE", 10}, {"AADT_MODIF", 8}, {"MODIFI_COD", 3}});
    t["R_ASSOCIATIONS"].columns = {
        {"AA_CODE1", 10}, {"DT_MODIF1", 8}, {"AA_CODE2", 10}, {"REGLE_COD", 3}};
    t["R_INCOMPATIBILITES"].columns = {{"ACTE_COD1", 13}, {"ACTE_COD2", 13}};
    t["R_MENU"].columns = {{"COD_MENU", 10}, {"RANG", 10}, {"LIBELLE", 30}, {"COD_PERE", 10}};
    t["R_ACTIVITE"].columns = {{"COD_ACTIV", 3}, {"LIBELLE", 30}};
    t["R_PHASE"].columns = {{"COD_PHASE", 3}, {"LIBELLE", 30}};
    t["R_CONTEXT_PS"].columns = {{"COD_CONTXT", 6}, {"LIBELLE", 30}};
    t["R_CONTEXT_BN"].columns = {{"COD_CONTXT", 6}, {"LIBELLE", 30}};
    t["R_TB23"].columns = {{"COD_GRILLE", 6}, {"LIBELLE", 30}};
    t["R_TB02"].columns = with_dates({{"COD_ASSONP", 3}, {"GRILLE_COD", 6}, {"COEF", 12}});
    t["R_TB03"].columns = with_dates({{"COD_REGLE", 3}, {"GRILLE_COD", 6}, {"COEF", 12}});
    t["R_TB06"].columns = with_dates(
        {{"MODIFI_COD", 3}, {"UNI_AGEMIN", 3}, {"AGE_MIN", 6}, {"UNI_AGEMAX", 3}, {"AGE_MAX", 6}});
    t["R_TB09"].columns = with_dates({{"MODIF_COD1", 3}, {"MODIF_COD2", 3}});
    t["R_TB10"].columns = with_dates({{"MODIFI_COD", 3}, {"TOP_MULTIP", 3}});
    t["R_TB11"].columns = with_dates(
        {{"COD_MODIFI", 3}, {"GRILLE_COD", 6}, {"COEF", 12}, {"FORFAIT", 12}, {"LIBELLE", 30}});
    t["R_TB19"].columns = with_dates({{"NB_MODIFIC", 4}});
    t["R_TB22"].columns = with_dates({{"COD_CONTXT", 6}, {"COD_CONTX0", 6}, {"GRILLE_COD", 6}});

    // The fillers bring the archive up to the minimum number of acts in force. All of them are
    // open-ended from 2020, so ending a chosen few moves the count by exactly that many.
    for (int i = 0; i < 1000; ++i) {
      // Four letters, three digits and the terminating NUL fill the 8 bytes exactly; a fourth
      // digit would be cut off by `snprintf`.
      char filler[8];
      std::snprintf(filler, sizeof filler, "ZZZZ%03d", i);
      act(filler, "20200101", "20200101", "", "Acte", "", "", "");
    }
    // Versions: the later modification of one effective date wins.
    act("ABCD001", "20200615", "20250301", "", "Nouveau", "lib", "ell\x82", "", "2");
    // Same DT_EFFET as the row above but an older DT_MODIF. It comes second in the file, so taking
    // the last row read would wrongly yield "Ancien".
    act("ABCD001", "20190301", "20250301", "", "Ancien", "", "", "", "1");
    // Two versions that both start before the cutoff. The second replaces the first in 2020, so
    // only "Second" reaches into the kept history.
    act("ABCD002", "20100101", "20100101", "", "Premier", "", "", "");
    act("ABCD002", "20200101", "20200101", "", "Second", "", "", "");
    // Ends in June 2024, before the cutoff, so the whole act disappears. The rows of other tables
    // that name ABCD003 show which fields are still checked for a dropped act.
    act("ABCD003", "20190101", "20190101", "20240630", "Fini", "", "", "");
    // DT_FIN falls before the next DT_EFFET, leaving a gap in March 2025 that must not be closed.
    act("ABCD004", "20250201", "20250201", "20250228", "V1", "", "", "");
    act("ABCD004", "20250401", "20250401", "", "V2", "", "", "");
    // DT_FIN falls after the next DT_EFFET, so the two versions overlap in April 2025 and the
    // first must be cut short.
    act("ABCD005", "20250201", "20250201", "20250501", "V1", "", "", "");
    act("ABCD005", "20250401", "20250401", "", "V2", "", "", "");
    // Starts and ends on the same day, which leaves no kept version. Its dates are still the
    // latest DT_MODIF and DT_EFFET in R_ACTE, and they match the version date the test expects.
    act("ABCD006", "20250601", "20250601", "20250601", "Jour", "", "", "");
    act("ABCD007", "20250101", "20250101", "", "Homme", "", "", "", "1");
    act("ABCD008", "20250101", "20250101", "", "Femme", "", "", "", "0");
    // Cells 6, 8 and 7 are SEXE, ENTENTE and REMBOU_COD of ABCD008, the act just added. Adding
    // another act between that call and these lines would redirect the edits to it.
    t["R_ACTE"].rows.back()[6] = "2";
    t["R_ACTE"].rows.back()[8] = "O";
    t["R_ACTE"].rows.back()[7] = "3";
    // A version that is then dropped: its activity row must still convert.
    t["R_ACTE_IVITE"].rows = {{"ABCD001", "20200615", "1", "20200615"},
                              {"ABCD001", "20200615", "4", "20200615"},
                              {"ABCD002", "20200101", "1", "20200101"},
                              {"ABCD003", "20190101", "1", "20190101"},
                              {"ZZZZ000", "20200101", "1", "20200101"}};
    // The first column joins the act code and the activity digit, so ABCD0011 is activity 1 of
    // ABCD001. With AADT_MODIF it selects one act version: 20200615 matches the "Nouveau" row and
    // not "Ancien".
    t["R_ACTE_IVITE_PHASE"].rows = {{"ABCD0011", "20200615", "0", "20200615", "18", "0"},
                                    {"ABCD0014", "20200615", "1", "20200615", "", ""},
                                    {"ABCD0021", "20200101", "0", "20200101", "", ""},
                                    // Not a kept activity version: never converted.
                                    {"ABCD0031", "20190101", "x", "bad", "bad", ""}};
    // AAP_COD adds the phase digit: ABCD00141 is act ABCD001, activity 4, phase 1. The rows cover
    // a repeated grid, a signed grid number, a price without a leading zero, a negative price, and
    // a bad price on a dropped act that must not be converted.
    t["R_PU_BASE"].rows = {{"ABCD00110", "20200615", "3", "12.5"},
                           {"ABCD00110", "20200615", "3", "99"},
                           {"ABCD00110", "20200615", "+4", ".5"},
                           {"ABCD00141", "20200615", "13", "-3.2"},
                           {"ABCD00310", "20190101", "3", "bad"}};
    // The repeated "7" must collapse into one modifier and the lower-case "k" must count as K. The
    // value "bad" belongs to dropped ABCD003, so it is never converted.
    t["R_ACTIVITE_MODIFICATEUR"].rows = {{"", "", "ABCD0011", "20200615", "7"},
                                         {"", "", "ABCD0011", "20200615", "k"},
                                         {"", "", "ABCD0011", "20200615", "7"},
                                         {"", "", "ABCD0031", "20190101", "bad"}};
    // Covers a padded rule code, a repeated pair, and an association between two activities of the
    // same act. The last row belongs to a dropped version, so neither its empty AA_CODE2 nor its
    // rule 1 causes a refusal.
    t["R_ASSOCIATIONS"].rows = {{"ABCD0011", "20200615", "ABCD0021", " 6"},
                                {"ABCD0011", "20200615", "ABCD0021", "6"},
                                {"ABCD0011", "20200615", "ABCD0014", "6"},
                                {"ABCD0031", "20190101", "", "1"}};
    // Only one pair may survive. The first three rows are the same pair, once reversed and partly
    // in lower case; the fourth names dropped ABCD003 and the fifth pairs an act with itself.
    t["R_INCOMPATIBILITES"].rows = {{"ABCD002", "abcd001"},
                                    {"ABCD001", "ABCD002"},
                                    {"ABCD001", "ABCD002"},
                                    {"ABCD001", "ABCD003"},
                                    {"ABCD007", "ABCD007"}};
    // Entry 1 is the root. Entry 9 has a parent that does not exist, and 5 and 6 are each other's
    // parent, so none of these three reaches the root. Entry 3 appears twice, and its later row
    // must win.
    t["R_MENU"].rows = {{"1", "0", "", ""},
                        {"2", "4", "Chapitre", "1"},
                        {"3", "12", "Avant", "2"},
                        {"9", "1", "Orphelin", "8"},
                        {"5", "1", "Boucle", "6"},
                        {"6", "2", "Boucle", "5"},
                        {"3", "12", "Sous-chapitre", "+2"}};
    t["R_ACTIVITE"].rows = {{"1", "1\xF8 activit\x82"}, {"4", "anesth\x82sie"}};
    t["R_PHASE"].rows = {{"0", "Phase par defaut"}};
    t["R_CONTEXT_PS"].rows = {{"+3", "secteur 1"}};
    t["R_CONTEXT_BN"].rows = {{"1", "tous"}};
    // For labels the later row of a key wins, the opposite of prices in R_PU_BASE, where the first
    // one read is kept.
    t["R_TB23"].rows = {{"3", "old"}, {"3", "Secteur 1"}};
    // "03" and "+1" are both valid spellings of an association code. A fourth decimal is accepted
    // when it is zero, and an empty COEF counts as 0.
    t["R_TB02"].rows = {{"20200101", "", "03", "3", "1.2340"}, {"20200101", "", "+1", "3", ""}};
    // Only the row with rule 6 gives a complementary rate. Rules 7, empty and 66 are skipped
    // without a refusal, although the grid of a skipped row is still checked.
    t["R_TB03"].rows = {{"20200101", "", " 6 ", "3", "1"},
                        {"20200101", "", "7", "4", "1"},
                        {"20200101", "", "", "5", "1"},
                        {"20200101", "", "66", "6", "1"}};
    // The lower bound has an age but no unit, so it is ignored; the upper bound has both and is
    // kept.
    t["R_TB06"].rows = {{"20200101", "", "E", "", "18", "A", "80"}};
    // The first two rows are one pair in opposite orders, and the second ends the day before it
    // starts. The third pairs a modifier with itself, which is kept here, unlike an act paired
    // with itself in R_INCOMPATIBILITES.
    t["R_TB09"].rows = {
        {"20200101", "", "B", "A"}, {"20210101", "20201231", "A", "B"}, {"20200101", "", "C", "C"}};
    t["R_TB10"].rows = {
        {"20200101", "", "U", "N"}, {"20200101", "", "F", "O"}, {"20220101", "20211231", "P", "N"}};
    // The three rows get later and their labels run out: the newest is empty, so the expected
    // label of K comes from the 2022 row.
    t["R_TB11"].rows = {{"20200101", "", "K", "1", "1.5", "12.5", "grille 1"},
                        {"20220101", "", "K", "3", "", "", "grille 3"},
                        {"20230101", "", "K", "4", "", "", ""}};
    t["R_TB19"].rows = {{"20200101", "", "4"}};
    t["R_TB22"].rows = {{"20200101", "20251231", "32", "1", "3"}};
    // The version number is on the second line, with spaces around it and CRLF line ends that the
    // parser has to cope with.
    txt["R_ACTE"] = "20260101\r\n 8100 \r\n";
  }

  // Appends one R_ACTE row. Type, reimbursement, prior agreement and short label get fixed valid
  // values, so a test only has to spell out the fields it is about. An omitted `sexe` stays empty,
  // meaning no sex restriction.
  void act(const char* code, const char* modified, const char* effective, const char* end,
           const std::string& nom_long, const std::string& long0, const std::string& longe,
           const std::string& menu, const char* sexe = "") {
    t["R_ACTE"].rows.push_back({code, modified, effective, end, menu, "0", sexe, "1", "N", "court",
                                nom_long, long0, longe});
  }

  // Sets the field of column `column` in row `row` of `table`.
  void set(const std::string& table, std::size_t row, const std::string& column,
           const std::string& value) {
    // `at` throws for an unknown table or row, and an unknown column is reported as a test failure
    // below, so a mistyped case cannot pass by changing nothing.
    Table& x = t.at(table);
    for (std::size_t i = 0; i < x.columns.size(); ++i) {
      if (x.columns[i].name == column) {
        x.rows.at(row).at(i) = value;
        return;
      }
    }
    ADD_FAILURE() << "no column " << column;
  }

  // The row of R_ACTE for `code` (the first).
  std::size_t act_row(const std::string& code) const {
    const Rows& rows = t.at("R_ACTE").rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i][0] == code) return i;
    }
    return rows.size();
  }

  // Builds the bytes anew from the current cells on each call, so edits must come before it. The
  // result holds its own data, which is why tests can call it on a temporary `Archive`.
  MapSource source() const {
    MapSource s;
    for (const auto& [name, table] : t) {
      DbfBuilder b(table.columns);
      for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // The bounds test comes first, so `deleted` is not read past its end when it is shorter
        // than `rows`.
        b.row(table.rows[i], i < table.deleted.size() && table.deleted[i]);
      }
      s.dbf[name] = b.bytes();
    }
    s.txt = txt;
    return s;
  }

  // Public so that the error cases can erase tables, rename columns or mark rows as deleted
  // directly.
  std::map<std::string, Table> t;
  std::map<std::string, std::string> txt;
};

// Dereferences the parse result without a check, so the text must be a well-formed act code.
ActCode code(const char* text) { return *parse_act_code(text); }

// Checks how the rows of one act become dated versions: which rows are kept, where each version
// starts and ends, and how its plain fields are converted.
TEST(AssembleNomenclature, ActVersions) {
  auto source = Archive().source();
  auto n = assemble_nomenclature(source, kCutoff);
  ASSERT_TRUE(n.has_value()) << n.error().name << " " << n.error().column;
  // The second line of the text is 8100, and the last two digits are cut off: 8100 / 100 = 81.
  EXPECT_EQ(n->version(), std::optional<std::uint32_t>(81));
  EXPECT_EQ(n->version_date(), make_date(2025, 6, 1));
  EXPECT_EQ(n->history_start(), kCutoff);
  // 1,000 fillers plus ABCD001, 002, 004, 005, 007 and 008.
  EXPECT_EQ(n->acts().size(), 1006u);  // ABCD003 and ABCD006 have no kept version

  const Act* a1 = n->find_act(code("ABCD001"));
  ASSERT_NE(a1, nullptr);
  // Two rows share the DT_EFFET 2025-03-01, yet only one version may result.
  ASSERT_EQ(a1->versions.size(), 1u);
  const ActVersion& v1 = a1->versions[0];
  // Long label over the continuation columns, code page 850, inner spaces kept.
  EXPECT_EQ(*v1.label, "Nouveau lib     ell\u00E9");
  EXPECT_EQ(*v1.short_label, "court");
  EXPECT_EQ(v1.start, make_date(2025, 3, 1));
  EXPECT_EQ(v1.sex, std::optional<Sex>(Sex::kFemale));

  const Act* a2 = n->find_act(code("ABCD002"));
  ASSERT_EQ(a2->versions.size(), 1u);
  EXPECT_EQ(*a2->versions[0].label, "Second");
  EXPECT_EQ(a2->versions[0].start, kCutoff);
  EXPECT_EQ(a2->versions[0].end, std::nullopt);
  EXPECT_EQ(n->find_act(code("ABCD003")), nullptr);
  EXPECT_EQ(n->find_act(code("ABCD006")), nullptr);

  const Act* a4 = n->find_act(code("ABCD004"));
  ASSERT_EQ(a4->versions.size(), 2u);
  EXPECT_EQ(a4->versions[0].end, make_date(2025, 2, 28));  // its DT_FIN, earlier
  const Act* a5 = n->find_act(code("ABCD005"));
  EXPECT_EQ(a5->versions[0].end, make_date(2025, 4, 1));  // the next DT_EFFET, earlier

  const ActVersion& v7 = n->find_act(code("ABCD007"))->versions[0];
  EXPECT_EQ(v7.sex, std::optional<Sex>(Sex::kMale));
  const ActVersion& v8 = n->find_act(code("ABCD008"))->versions[0];
  EXPECT_EQ(v8.sex, std::optional<Sex>(Sex::kFemale));
  EXPECT_TRUE(v8.prior_agreement);
  EXPECT_EQ(v8.reimbursement, Reimbursement::kConditional);
  EXPECT_EQ(n->find_act(code("ZZZZ000"))->versions[0].sex, std::nullopt);

  // In the snapshot, male is the sex byte 1 and female 2.
  const auto content = decode_snapshot_content(encode_nomenclature(*n));
  ASSERT_TRUE(content.has_value());
  for (const auto& act : content->acts) {
    // The length is passed explicitly, so the code bytes need no terminating NUL.
    const std::string c(act.code.data(), 7);
    if (c == "ABCD007") {
      EXPECT_EQ(act.versions[0].sex, 1);
    }
    if (c == "ABCD008") {
      EXPECT_EQ(act.versions[0].sex, 2);
    }
    if (c == "ZZZZ000") {
      EXPECT_EQ(act.versions[0].sex, 0);
    }
  }
}

// Follows ABCD001 through the tables that hang off an act version, each joined by the combined
// code and the modification date.
TEST(AssembleNomenclature, ActivitiesPhasesPricesModifiersAssociations) {
  auto source = Archive().source();
  auto n = assemble_nomenclature(source, kCutoff);
  ASSERT_TRUE(n.has_value());
  const ActVersion& v = n->find_act(code("ABCD001"))->versions[0];
  ASSERT_EQ(v.activities.size(), 2u);
  const Activity& a1 = v.activities[0];
  EXPECT_EQ(a1.code.value(), 1);
  ASSERT_EQ(a1.phases.size(), 1u);
  EXPECT_EQ(a1.phases[0].min_age, std::optional<std::uint8_t>(18));
  EXPECT_EQ(a1.phases[0].max_age, std::nullopt);  // 0 is no bound
  // Of two prices of one grid the first read wins; sorted by grid.
  EXPECT_EQ(a1.phases[0].tariffs, (std::vector<PhaseTariff>{{3, 1250}, {4, 50}}));
  // A digit uses the bit of its own value and letters follow from bit 10, so 7 is bit 7 and K, ten
  // letters after A, is bit 20.
  EXPECT_EQ(a1.modifiers.bits(), (std::uint64_t{1} << 7) | (std::uint64_t{1} << 20));
  // Sorted by act and then activity: the row naming ABCD0014 is last in the file but comes first
  // here, and the repeated pair appears once.
  EXPECT_EQ(a1.associated_acts, (std::vector<AssociatedAct>{{code("ABCD001"), *activity_code(4)},
                                                            {code("ABCD002"), *activity_code(1)}}));
  EXPECT_EQ(v.activities[1].code.value(), 4);
  // Prices are held in hundredths, so "-3.2" becomes -320, just as "12.5" became 1250 above.
  EXPECT_EQ(v.activities[1].phases[0].tariffs, (std::vector<PhaseTariff>{{13, -320}}));
  EXPECT_EQ(n->incompatible_acts(), (std::set<ActCodePair>{{code("ABCD001"), code("ABCD002")}}));
}

TEST(AssembleNomenclature, ChaptersLabelsAndRules) {
  auto source = Archive().source();
  auto n = assemble_nomenclature(source, kCutoff);
  ASSERT_TRUE(n.has_value());
  // Of the six distinct menu entries only 2 and 3 become chapters: the root is not one itself, and
  // the orphan and the cycle are dropped.
  ASSERT_EQ(n->chapters().size(), 2u);
  const Chapter& c2 = n->chapters().at(2);
  // RANG 4 is padded to two digits. The child appends its own rank after a dot, 04 and 12 giving
  // 04.12, while a chapter directly under the root has no parent.
  EXPECT_EQ(c2.code, "04");
  EXPECT_EQ(c2.parent, std::nullopt);
  const Chapter& c3 = n->chapters().at(3);
  EXPECT_EQ(c3.code, "04.12");
  EXPECT_EQ(c3.parent, std::optional<std::uint32_t>(2));
  EXPECT_EQ(*c3.label, "Sous-chapitre");

  const LabelTables& l = n->labels();
  EXPECT_EQ(*l.grid_labels.at(3), "Secteur 1");
  EXPECT_EQ(*l.practitioner_context_labels.at(3), "secteur 1");
  // Labels are decoded from code page 850, where 0xF8 is the degree sign and 0x82 is é.
  EXPECT_EQ(*l.activity_labels.at(*activity_code(1)), "1\u00B0 activit\u00E9");
  EXPECT_EQ(*l.activity_labels.at(*activity_code(4)), "anesth\u00E9sie");
  ASSERT_EQ(l.modifier_labels.size(), 1u);
  EXPECT_EQ(*l.modifier_labels.at(*modifier_code(U'K')), "grille 3");

  const RuleTables& r = n->rules();
  const auto& assoc = r.association_rates.at({*association_code(3), 3});
  ASSERT_EQ(assoc.size(), 1u);
  // Rates are held in thousandths: "1.2340" becomes 1234.
  EXPECT_EQ(assoc[0].value, 1234u);
  EXPECT_EQ(r.association_rates.at({*association_code(1), 3})[0].value, 0u);
  EXPECT_EQ(r.complementary_rates.size(), 1u);
  EXPECT_EQ(r.complementary_rates.at(3)[0].value, 1000u);
  const auto& ages = r.modifier_age_limits.at(*modifier_code(U'E'))[0];
  EXPECT_EQ(ages.min, std::nullopt);
  EXPECT_EQ(ages.max, (std::optional<AgeBound>(AgeBound{80, 2})));
  const auto A = *modifier_code(U'A');
  const auto B = *modifier_code(U'B');
  // The key is the ordered pair, so the row written as B, A is found under A, B.
  const auto& spans = r.modifier_combinations.at({A, B});
  ASSERT_EQ(spans.size(), 2u);  // both rows, in file order, none dropped
  EXPECT_EQ(spans[1].start, make_date(2021, 1, 1));
  // DT_FIN is the last day included and the stored end is the day after it, so 2020-12-31 becomes
  // 2021-01-01. That equals the start, making an empty span that is kept all the same.
  EXPECT_EQ(spans[1].end, make_date(2021, 1, 1));
  EXPECT_TRUE(r.modifier_combinations.contains({*modifier_code(U'C'), *modifier_code(U'C')}));
  // TOP_MULTIP N means the modifier counts once per claim and is stored as 1; O is stored as 0.
  EXPECT_EQ(r.modifier_once_per_claim.at(*modifier_code(U'U'))[0].value, 1);
  EXPECT_EQ(r.modifier_once_per_claim.at(*modifier_code(U'F'))[0].value, 0);
  // This span is empty too, but here it is dropped, unlike in `modifier_combinations`. Only the
  // key is left, with no span.
  EXPECT_TRUE(r.modifier_once_per_claim.at(*modifier_code(U'P')).empty());  // key stays
  const auto& rate = r.modifier_rates.at({*modifier_code(U'K'), 1})[0];
  // One row, two scales: COEF 1.5 is 1500 thousandths, and FORFAIT 12.5 is 1250 hundredths.
  EXPECT_EQ(rate.rate, 1500u);
  EXPECT_EQ(rate.amount, 1250);
  EXPECT_EQ(r.max_modifiers[0].value, 4);
  const auto& grid = r.grid_assignments.at({32, 1})[0];
  EXPECT_EQ(grid.value, 3);
  EXPECT_EQ(grid.end, make_date(2026, 1, 1));  // the day after DT_FIN
}

// One edit that makes a valid archive invalid, and the exact error it must cause. `name`
// identifies the case in the failure output.
struct ErrorCase {
  const char* name;
  std::function<void(Archive&)> change;
  IngestError expected;
};

IngestError invalid(const char* table, const char* column, const char* text) {
  return IngestError::invalid_value(table, column, text);
}

// Each case breaks one thing in a fresh archive and compares the whole error, including the
// offending text as written in the cell. Cases on dropped or skipped rows, such as ACTIV_COD in
// row 3, pin down which fields are converted before the row is discarded.
TEST(AssembleNomenclature, Refusals) {
  // Numeric cases sit at or past a limit: 256 exceeds 8 bits, 70000 exceeds 16, and COEF
  // 4294967.296 in thousandths is 4294967296, one more than 32 bits can hold. Surplus decimals
  // such as 12.501 are refused, not rounded.
  const ErrorCase cases[] = {
      {"R_MENU and R_TB09 absent",
       [](Archive& a) {
         // With two tables absent, the error must list both, in name order, and not stop at the
         // first.
         a.t.erase("R_TB09");
         a.t.erase("R_MENU");
       },
       IngestError{IngestError::Kind::kMissingTables, {}, {}, {}, {"R_MENU", "R_TB09"}, 0}},
      {"SEXE 3", [](Archive& a) { a.set("R_ACTE", 0, "SEXE", "3"); },
       invalid("R_ACTE", "SEXE", "3")},
      {"SEXE 12", [](Archive& a) { a.set("R_ACTE", 0, "SEXE", "12"); },
       invalid("R_ACTE", "SEXE", "12")},
      {"TYPE_COD 3", [](Archive& a) { a.set("R_ACTE", 0, "TYPE_COD", "3"); },
       invalid("R_ACTE", "TYPE_COD", "3")},
      {"TYPE_COD empty", [](Archive& a) { a.set("R_ACTE", 0, "TYPE_COD", ""); },
       invalid("R_ACTE", "TYPE_COD", "")},
      {"REMBOU_COD 0", [](Archive& a) { a.set("R_ACTE", 0, "REMBOU_COD", "0"); },
       invalid("R_ACTE", "REMBOU_COD", "0")},
      {"ENTENTE n", [](Archive& a) { a.set("R_ACTE", 0, "ENTENTE", "n"); },
       invalid("R_ACTE", "ENTENTE", "n")},
      {"COD_ACTE malformed", [](Archive& a) { a.set("R_ACTE", 0, "COD_ACTE", "ZZZ0001"); },
       invalid("R_ACTE", "COD_ACTE", "ZZZ0001")},
      {"DT_EFFET empty", [](Archive& a) { a.set("R_ACTE", 0, "DT_EFFET", ""); },
       invalid("R_ACTE", "DT_EFFET", "")},
      {"no NOM_LONG column",
       [](Archive& a) {
         for (auto& c : a.t["R_ACTE"].columns) {
           // NOM_LONG is 8 characters, so `substr(8)` keeps only the suffix: the columns become
           // LIB, LIB0 and LIBE. All three must go, since the reader looks for the shared prefix.
           if (c.name.starts_with("NOM_LONG")) c.name = "LIB" + c.name.substr(8);
         }
       },
       IngestError::missing_column("R_ACTE", "NOM_LONG")},
      {"ACTIV_COD malformed in a dropped version",
       [](Archive& a) { a.set("R_ACTE_IVITE", 3, "ACTIV_COD", "x"); },
       invalid("R_ACTE_IVITE", "ACTIV_COD", "x")},
      {"PHASE_COD malformed in a kept activity",
       [](Archive& a) { a.set("R_ACTE_IVITE_PHASE", 0, "PHASE_COD", "10"); },
       invalid("R_ACTE_IVITE_PHASE", "PHASE_COD", "10")},
      {"AGE_MIN 256", [](Archive& a) { a.set("R_ACTE_IVITE_PHASE", 0, "AGE_MIN", "256"); },
       invalid("R_ACTE_IVITE_PHASE", "AGE_MIN", "256")},
      {"AGE_MAX 1.5", [](Archive& a) { a.set("R_ACTE_IVITE_PHASE", 0, "AGE_MAX", "1.5"); },
       invalid("R_ACTE_IVITE_PHASE", "AGE_MAX", "1.5")},
      {"AAP_COD of eight characters",
       [](Archive& a) { a.set("R_PU_BASE", 0, "AAP_COD", "ABCD0011"); },
       invalid("R_PU_BASE", "AAP_COD", "ABCD0011")},
      {"PU_BASE with a comma", [](Archive& a) { a.set("R_PU_BASE", 0, "PU_BASE", "1,50"); },
       invalid("R_PU_BASE", "PU_BASE", "1,50")},
      {"PU_BASE with a plus", [](Archive& a) { a.set("R_PU_BASE", 0, "PU_BASE", "+4"); },
       invalid("R_PU_BASE", "PU_BASE", "+4")},
      {"PU_BASE empty", [](Archive& a) { a.set("R_PU_BASE", 0, "PU_BASE", ""); },
       invalid("R_PU_BASE", "PU_BASE", "")},
      {"PU_BASE 12.501", [](Archive& a) { a.set("R_PU_BASE", 0, "PU_BASE", "12.501"); },
       invalid("R_PU_BASE", "PU_BASE", "12.501")},
      {"GRILLE_COD 70000", [](Archive& a) { a.set("R_PU_BASE", 0, "GRILLE_COD", "70000"); },
       invalid("R_PU_BASE", "GRILLE_COD", "70000")},
      {"MODIFI_COD AB", [](Archive& a) { a.set("R_ACTIVITE_MODIFICATEUR", 0, "MODIFI_COD", "AB"); },
       invalid("R_ACTIVITE_MODIFICATEUR", "MODIFI_COD", "AB")},
      {"AADT_MODIF empty before the index test",
       [](Archive& a) { a.set("R_ACTIVITE_MODIFICATEUR", 3, "AADT_MODIF", ""); },
       invalid("R_ACTIVITE_MODIFICATEUR", "AADT_MODIF", "")},
      {"REGLE_COD 1 on a retained association",
       [](Archive& a) { a.set("R_ASSOCIATIONS", 0, "REGLE_COD", "1"); },
       invalid("R_ASSOCIATIONS", "REGLE_COD", "1")},
      {"AA_CODE1 malformed on a skipped association",
       [](Archive& a) { a.set("R_ASSOCIATIONS", 3, "AA_CODE1", "ABCD0030"); },
       invalid("R_ASSOCIATIONS", "AA_CODE1", "ABCD0030")},
      {"ACTE_COD1 ABC1234",
       [](Archive& a) { a.set("R_INCOMPATIBILITES", 0, "ACTE_COD1", "ABC1234"); },
       invalid("R_INCOMPATIBILITES", "ACTE_COD1", "ABC1234")},
      {"RANG empty", [](Archive& a) { a.set("R_MENU", 1, "RANG", ""); },
       invalid("R_MENU", "RANG", "")},
      {"COD_PERE -1", [](Archive& a) { a.set("R_MENU", 1, "COD_PERE", "-1"); },
       invalid("R_MENU", "COD_PERE", "-1")},
      {"COD_MENU above 32 bits", [](Archive& a) { a.set("R_MENU", 1, "COD_MENU", "4294967296"); },
       invalid("R_MENU", "COD_MENU", "4294967296")},
      {"COD_ACTIV 0", [](Archive& a) { a.set("R_ACTIVITE", 0, "COD_ACTIV", "0"); },
       invalid("R_ACTIVITE", "COD_ACTIV", "0")},
      {"COD_PHASE 10", [](Archive& a) { a.set("R_PHASE", 0, "COD_PHASE", "10"); },
       invalid("R_PHASE", "COD_PHASE", "10")},
      {"COD_GRILLE empty", [](Archive& a) { a.set("R_TB23", 0, "COD_GRILLE", ""); },
       invalid("R_TB23", "COD_GRILLE", "")},
      {"COD_ASSONP 6", [](Archive& a) { a.set("R_TB02", 0, "COD_ASSONP", "6"); },
       invalid("R_TB02", "COD_ASSONP", "6")},
      {"COD_ASSONP -3", [](Archive& a) { a.set("R_TB02", 0, "COD_ASSONP", "-3"); },
       invalid("R_TB02", "COD_ASSONP", "-3")},
      {"COEF with a non-zero fourth decimal",
       [](Archive& a) { a.set("R_TB02", 0, "COEF", "1.2345"); },
       invalid("R_TB02", "COEF", "1.2345")},
      {"COEF negative", [](Archive& a) { a.set("R_TB02", 0, "COEF", "-1"); },
       invalid("R_TB02", "COEF", "-1")},
      {"COEF beyond 32 bits", [](Archive& a) { a.set("R_TB02", 0, "COEF", "4294967.296"); },
       invalid("R_TB02", "COEF", "4294967.296")},
      {"GRILLE_COD malformed on a rule-7 row",
       [](Archive& a) { a.set("R_TB03", 1, "GRILLE_COD", "x"); },
       invalid("R_TB03", "GRILLE_COD", "x")},
      {"UNI_AGEMAX without AGE_MAX", [](Archive& a) { a.set("R_TB06", 0, "AGE_MAX", ""); },
       invalid("R_TB06", "AGE_MAX", "")},
      {"UNI_AGEMAX in lower case", [](Archive& a) { a.set("R_TB06", 0, "UNI_AGEMAX", "a"); },
       invalid("R_TB06", "UNI_AGEMAX", "a")},
      {"UNI_AGEMAX of two letters", [](Archive& a) { a.set("R_TB06", 0, "UNI_AGEMAX", "AA"); },
       invalid("R_TB06", "UNI_AGEMAX", "AA")},
      {"MODIF_COD1 '-'", [](Archive& a) { a.set("R_TB09", 0, "MODIF_COD1", "-"); },
       invalid("R_TB09", "MODIF_COD1", "-")},
      {"TOP_MULTIP n", [](Archive& a) { a.set("R_TB10", 0, "TOP_MULTIP", "n"); },
       invalid("R_TB10", "TOP_MULTIP", "n")},
      {"FORFAIT 1,5", [](Archive& a) { a.set("R_TB11", 0, "FORFAIT", "1,5"); },
       invalid("R_TB11", "FORFAIT", "1,5")},
      {"NB_MODIFIC 256", [](Archive& a) { a.set("R_TB19", 0, "NB_MODIFIC", "256"); },
       invalid("R_TB19", "NB_MODIFIC", "256")},
      {"DT_DEBUT empty", [](Archive& a) { a.set("R_TB22", 0, "DT_DEBUT", ""); },
       invalid("R_TB22", "DT_DEBUT", "")},
      {"DT_FIN malformed", [](Archive& a) { a.set("R_TB22", 0, "DT_FIN", "20251232"); },
       invalid("R_TB22", "DT_FIN", "20251232")},
      {"999 acts in force at the version date",
       [](Archive& a) {
         // These fillers end before the version date, 2025-06-01, so 1006 - 7 = 999 acts remain in
         // force, one below the minimum.
         for (std::size_t i = 0; i < 7; ++i) a.set("R_ACTE", i, "DT_FIN", "20250501");
       },
       IngestError{IngestError::Kind::kTooFewActs, {}, {}, {}, {}, 999}},
      {"only deleted acts",
       [](Archive& a) { a.t["R_ACTE"].deleted.assign(a.t["R_ACTE"].rows.size(), true); },
       IngestError{IngestError::Kind::kTooFewActs, {}, {}, {}, {}, 0}},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that one edit cannot leak into the next.
    Archive archive;
    c.change(archive);
    auto source = archive.source();
    const auto n = assemble_nomenclature(source, kCutoff);
    // Must stop the test on failure, because reading `error()` from a result that holds a value is
    // undefined.
    ASSERT_FALSE(n.has_value()) << c.name;
    EXPECT_EQ(n.error(), c.expected)
        << c.name << ": got kind " << static_cast<int>(n.error().kind) << " " << n.error().name
        << " " << n.error().column << " '" << n.error().text << "'";
  }
}

// Counterpart of `Refusals`: changes close to an error that must still be accepted, so that the
// checks do not become too strict.
TEST(AssembleNomenclature, AcceptedVariants) {
  struct Case {
    const char* name;
    std::function<void(Archive&)> change;
  };
  const Case cases[] = {
      {"exactly 1000 acts in force at the version date",
       [](Archive& a) {
         // 1006 - 6 = 1000 acts remain in force: the minimum itself is enough.
         for (std::size_t i = 0; i < 6; ++i) a.set("R_ACTE", i, "DT_FIN", "20250501");
       }},
      {"REGLE_COD 1 and an empty AA_CODE2 on a skipped association",
       [](Archive& a) { a.set("R_ASSOCIATIONS", 3, "REGLE_COD", "1"); }},
      {"a deleted record with garbage everywhere",
       [](Archive& a) {
         for (const char* table : {"R_ACTE", "R_TB02", "R_MENU", "R_PU_BASE"}) {
           Table& t = a.t[table];
           t.rows.push_back(std::vector<std::string>(t.columns.size(), "\xFF?"));
           // Sizes the flags to the rows, garbage row included, and clears them; only that last
           // row is then marked as deleted. A reader that converted fields before testing the mark
           // would refuse the archive.
           t.deleted.assign(t.rows.size(), false);
           t.deleted.back() = true;
         }
       }},
      {"no version text", [](Archive& a) { a.txt.clear(); }},
  };
  for (const auto& c : cases) {
    Archive archive;
    c.change(archive);
    auto source = archive.source();
    const auto n = assemble_nomenclature(source, kCutoff);
    EXPECT_TRUE(n.has_value()) << c.name << ": "
                               << (n ? "" : n.error().name + " " + n.error().column);
  }
}

// Checks that tables are found inside a folder of a ZIP and give the same act count as the direct
// route through `MapSource`.
TEST(AssembleNomenclature, ThroughTheZipEntry) {
  // The same tables as files of a ZIP with their folder, read by the entry.
  auto source = Archive().source();
  std::vector<tools::ZipEntry> entries = {{"CCAM/", {}, true, {}}};
  for (const auto& [name, bytes] : source.dbf) {
    entries.push_back({"CCAM/" + name + ".dbf", bytes, true, {}});
  }
  // Replaces the fixture's text with a shorter one: any first line will do, and the second needs
  // no line end.
  entries.push_back({"CCAM/R_ACTE.txt", {'x', '\n', '8', '1', '0', '0'}, false, {}});
  const auto zip = tools::write_zip(entries);
  ASSERT_TRUE(zip.has_value());
  auto n = ingest_archive({*zip}, kCutoff, ImportLimits{});
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->version(), std::optional<std::uint32_t>(81));
  EXPECT_EQ(n->acts().size(), 1006u);
}

// The number is taken from the second line only and divided by 100 with the remainder dropped:
// 6350 gives 63 and 99 gives 0. A blank second line is not skipped in favour of the third, and a
// missing line, a letter prefix or no text at all gives no version.
TEST(VersionNumber, SecondLineOfTheText) {
  EXPECT_EQ(parse_version_number(std::string("20260101\r\n 6300 \r\n")), 63u);
  EXPECT_EQ(parse_version_number(std::string("x\n6350")), 63u);
  EXPECT_EQ(parse_version_number(std::string("x\n99\n")), 0u);
  EXPECT_EQ(parse_version_number(std::string("x\n+8100")), 81u);
  EXPECT_EQ(parse_version_number(std::string("6300")), std::nullopt);
  EXPECT_EQ(parse_version_number(std::string("x\n\n6300")), std::nullopt);
  EXPECT_EQ(parse_version_number(std::string("x\nV63")), std::nullopt);
  EXPECT_EQ(parse_version_number(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace ccam::ingest
