#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccam/companions/companions_for.h"
#include "rules_fixture.h"

namespace ccam {
namespace {

using namespace fixture;

struct Expected {
  std::string code;
  std::uint16_t frequency;
  bool conflicting;
};

std::vector<Expected> shown(const std::vector<CompanionSuggestion>& suggestions) {
  std::vector<Expected> out;
  for (const CompanionSuggestion& s : suggestions) {
    out.push_back({std::string(s.code.text()), s.frequency, s.conflicting});
  }
  return out;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.code == b.code && a.frequency == b.frequency && a.conflicting == b.conflicting;
}

void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.code << ":" << e.frequency << (e.conflicting ? "!" : "");
}

std::vector<ActCode> coded(std::initializer_list<const char*> codes) {
  std::vector<ActCode> out;
  for (const char* c : codes) out.push_back(ac(c));
  return out;
}

CompanionTable table_of(const std::string& text) {
  auto table = parse_companion_table(text);
  EXPECT_TRUE(table.has_value()) << table.error().diagnostic();
  return table ? std::move(*table) : CompanionTable();
}

// Keys and companions of a small table: AHQP002 as shipped, two keys
// sharing a companion, a companion not in force, a complementary act that
// one main act admits.
class Companions : public ::testing::Test {
 protected:
  Companions() {
    VersionSpec main;
    main.activities = {ActivitySpec{1, "", {PhaseSpec{}}, {{"CMPL001", 4}}}};
    VersionSpec complementary;
    complementary.kind = ActKind::kComplementary;
    VersionSpec ended;
    ended.end = d(2021, 1, 1);
    f.act("AHQP002", {VersionSpec{}})
        .act("NKQP001", {VersionSpec{}})
        .act("NKQP003", {VersionSpec{}})
        .act("MAIN001", {main})
        .act("CMPL001", {complementary})
        .act("CMPL002", {complementary})
        .act("OLDS001", {ended})
        .act("SHAR001", {VersionSpec{}})
        .act("SHAR002", {VersionSpec{}})
        .act("BOTH001", {VersionSpec{}})
        .act("INCO001", {VersionSpec{}})
        .incompatible("SHAR001", "INCO001");
    table = table_of(
        "# test\n"
        "AHQP002\tNKQP003:100.00 NKQP001:53.88\n"
        "MAIN001\tCMPL001:100.00 CMPL002:50.00\n"
        "SHAR001\tBOTH001:40.00 OLDS001:30.00 INCO001:20.00 SHAR002:10.00\n"
        "SHAR002\tSHAR001:80.00 BOTH001:40.00\n"
        "ZZZZ001\tAHQP002:100.00\n");
  }
  NomenclatureFixture f;
  CompanionTable table;
};

TEST_F(Companions, OneKeyGivesItsListScaledToTheFirst) {
  const Nomenclature n = f.build();
  EXPECT_EQ(shown(companions_for(n, table, coded({"AHQP002"}), d(2024, 1, 1))),
            (std::vector<Expected>{{"NKQP003", 1000, false}, {"NKQP001", 539, false}}));
  // Equal sums: the better position wins over the lower code.
  const CompanionTable tie = table_of("AHQP002\tNKQP003:50.00 NKQP001:50.00\n");
  EXPECT_EQ(shown(companions_for(n, tie, coded({"AHQP002"}), d(2024, 1, 1))),
            (std::vector<Expected>{{"NKQP003", 1000, false}, {"NKQP001", 1000, false}}));
}

TEST_F(Companions, MergesKeysAndLeavesOutCodedAndEndedActs) {
  const Nomenclature n = f.build();
  // BOTH001: 40 + 40 = 80 (best position 0 and 1); INCO001 20; the coded
  // SHAR001 and SHAR002 list each other and are left out; OLDS001 ended.
  EXPECT_EQ(
      shown(companions_for(n, table, coded({"SHAR002", "SHAR001", "SHAR002"}), d(2024, 1, 1))),
      (std::vector<Expected>{{"BOTH001", 1000, false}, {"INCO001", 250, true}}));
  EXPECT_EQ(shown(companions_for(n, table, coded({"SHAR001"}), d(2020, 6, 1))),
            (std::vector<Expected>{{"BOTH001", 1000, false},
                                   {"OLDS001", 750, false},
                                   {"INCO001", 500, true},
                                   {"SHAR002", 250, false}}));
}

TEST_F(Companions, ComplementaryCandidatesConflictUnlessAMainActAdmitsThem) {
  const Nomenclature n = f.build();
  EXPECT_EQ(shown(companions_for(n, table, coded({"MAIN001"}), d(2024, 1, 1))),
            (std::vector<Expected>{{"CMPL001", 1000, false}, {"CMPL002", 500, true}}));
  // Only complementary acts coded: nothing admits the candidate.
  const CompanionTable only = table_of("CMPL002\tCMPL001:100.00\n");
  EXPECT_EQ(shown(companions_for(n, only, coded({"CMPL002"}), d(2024, 1, 1))),
            (std::vector<Expected>{{"CMPL001", 1000, true}}));
}

TEST_F(Companions, NoKeysGiveNothingAndTwentyAtMost) {
  const Nomenclature n = f.build();
  EXPECT_TRUE(companions_for(n, table, coded({"NKQP001", "BOTH001"}), d(2024, 1, 1)).empty());
  EXPECT_TRUE(companions_for(n, table, {}, d(2024, 1, 1)).empty());
  EXPECT_TRUE(companions_for(n, table, coded({"ZZZZ001"}), d(2019, 1, 1)).empty())
      << "AHQP002 has no version in force before 2020";

  // Two keys of 20 companions each, 30 distinct candidates in force.
  NomenclatureFixture many;
  std::string first = "KEYA001\t";
  std::string second = "KEYB001\t";
  for (int i = 0; i < 30; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "CAND%03d", i);
    many.act(code, {VersionSpec{}});
    if (i < 20) first += std::string(code) + ":50.00 ";
    if (i >= 10) second += std::string(code) + ":50.00 ";
  }
  const Nomenclature m = many.build();
  const auto suggestions = companions_for(m, table_of(first + "\n" + second + "\n"),
                                          coded({"KEYA001", "KEYB001"}), d(2024, 1, 1));
  ASSERT_EQ(suggestions.size(), 20u);
  // The ten shared candidates sum 100.00 (best positions 0 to 9 in the
  // second key); then the rest by best position: CAND000 to CAND009 (0 to 9)
  // before CAND020 to CAND029 (10 to 19).
  EXPECT_EQ(suggestions[0].code.text(), "CAND010");
  EXPECT_EQ(suggestions[9].code.text(), "CAND019");
  EXPECT_EQ(suggestions[10].code.text(), "CAND000");
  EXPECT_EQ(suggestions[10].frequency, 500);
  EXPECT_EQ(suggestions[19].code.text(), "CAND009");
}

TEST(ShippedCompanions, AhqpTwoOnTheEmbeddedTable) {
  auto table = load_companion_table();
  ASSERT_TRUE(table.has_value());
  if (table->keys().empty()) GTEST_SKIP() << "built without the shared companion table";
  NomenclatureFixture f;
  f.act("NKQP001", {VersionSpec{}}).act("NKQP003", {VersionSpec{}});
  const Nomenclature n = f.build();
  EXPECT_EQ(shown(companions_for(n, *table, coded({"AHQP002"}), d(2024, 1, 1))),
            (std::vector<Expected>{{"NKQP003", 1000, false}, {"NKQP001", 539, false}}));
}

}  // namespace
}  // namespace ccam
