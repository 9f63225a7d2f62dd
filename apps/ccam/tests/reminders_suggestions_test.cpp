#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccam/billing/check_billing.h"
#include "ccam/reminders/reminder_suggestions.h"
#include "rules_fixture.h"

namespace ccam {
namespace {

using namespace fixture;

constexpr std::uint16_t kGrid = 3;

using Suggested = std::vector<std::pair<std::uint64_t, std::string>>;

Suggested shown(const std::vector<ReminderSuggestion>& suggestions) {
  Suggested out;
  for (const ReminderSuggestion& s : suggestions) out.emplace_back(s.act_index, s.code.text());
  return out;
}

// Chapter 19.02.03 holds the supplements; 19.01 is a sibling. Two main acts
// list complementary acts of every situation among their associated acts.
Nomenclature reminder_fixture() {
  NomenclatureFixture f;
  f.chapter(1, std::nullopt, "19")
      .chapter(2, 1, "19.01")
      .chapter(3, 1, "19.02")
      .chapter(4, 3, "19.02.03");
  auto act = [&](const char* code, ActKind kind, std::optional<std::uint32_t> chapter,
                 ActivitySpec::Associated associated = {}, std::uint16_t grid = kGrid) {
    VersionSpec v;
    v.kind = kind;
    v.chapter = chapter;
    v.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{grid, 1000}}}}, std::move(associated)}};
    f.act(code, {v});
  };
  const auto c = ActKind::kComplementary;
  act("MAIN001", ActKind::kProcedure, 2,
      {{"OTHR001", 1},
       {"SUPP001", 1},
       {"YYYY603", 1},
       {"ISOL001", 1},
       {"FAIL001", 1},
       {"CODD001", 1},
       {"INCO001", 1},
       {"SUPP003", 4},
       {"UNKN001", 1}});
  act("MAIN002", ActKind::kIsolated, std::nullopt,
      {{"FAIL001", 1}, {"SUPP001", 1}, {"SUPP002", 1}});
  act("NOTB001", ActKind::kProcedure, 2, {{"SUPP002", 1}}, 4);
  act("CMPL001", c, 2, {{"SUPP002", 1}});
  act("SUPP001", c, 4);
  act("SUPP002", c, 4);
  act("SUPP003", c, 4);
  act("YYYY603", c, 4);
  act("ISOL001", ActKind::kIsolated, 4);
  act("OTHR001", c, 2);
  act("FAIL001", c, 4, {}, 4);  // no tariff in the grid: its trial fails
  act("CODD001", c, 4);
  act("INCO001", c, 4);
  f.incompatible("INCO001", "MAIN001");
  f.rules().complementary_rates[kGrid] = {always<std::uint32_t>(1000)};
  f.rules().association_rates[{official(1), kGrid}] = {always<std::uint32_t>(1000)};
  f.rules().association_rates[{official(2), kGrid}] = {always<std::uint32_t>(500)};
  return f.build();
}

BillingInput input_of(std::initializer_list<const char*> codes) {
  BillingInput input;
  input.date = d(2024, 6, 1);
  input.grid = kGrid;
  for (const char* code : codes) input.acts.push_back(CodedAct{ac(code), {}, {}, {}, {}, {}});
  return input;
}

std::vector<ReminderRule> rules_of(const std::string& text) {
  auto rules = parse_reminder_rules(text);
  EXPECT_TRUE(rules.has_value()) << rules.error().diagnostic();
  return rules ? std::move(*rules) : std::vector<ReminderRule>{};
}

class Reminders : public ::testing::Test {
 protected:
  Reminders() : n(reminder_fixture()), shipped(*load_reminder_rules()) {}
  Nomenclature n;
  std::vector<ReminderRule> shipped;
};

TEST_F(Reminders, ShippedRuleSuggestsSupplementsThatPassTheTrial) {
  // SUPP001: in 19.02.03, complementary, passes. OTHR001: another chapter.
  // YYYY603: excepted. ISOL001: not complementary. FAIL001: no tariff.
  // CODD001: coded. INCO001: incompatible with MAIN001. SUPP003: listed for
  // activity 4, so the trial (activity 1) has no main act. UNKN001: not in
  // the nomenclature.
  EXPECT_EQ(shown(suggest_reminders(n, shipped, input_of({"MAIN001", "CODD001"}))),
            (Suggested{{0, "SUPP001"}}));
}

TEST_F(Reminders, EachCandidateOnceUnderTheFirstBilledAct) {
  // FAIL001 fails under MAIN001 and is not tried again; SUPP001 goes under
  // MAIN001 only; SUPP002 only MAIN002 lists.
  EXPECT_EQ(shown(suggest_reminders(n, shipped, input_of({"MAIN001", "MAIN002", "CODD001"}))),
            (Suggested{{0, "SUPP001"}, {1, "SUPP002"}}));
}

TEST_F(Reminders, ActsThatTriggerNothing) {
  EXPECT_TRUE(suggest_reminders(n, shipped, input_of({})).empty());
  EXPECT_TRUE(suggest_reminders(n, {}, input_of({"MAIN001"})).empty());
  EXPECT_TRUE(suggest_reminders(n, shipped, input_of({"CMPL001"})).empty())
      << "complementary billed act";
  EXPECT_TRUE(suggest_reminders(n, shipped, input_of({"NOTB001"})).empty()) << "not billable";
  BillingInput early = input_of({"MAIN001"});
  early.date = d(2019, 6, 1);
  EXPECT_TRUE(suggest_reminders(n, shipped, early).empty()) << "outside the history";
}

TEST_F(Reminders, RuleSelectionByWhenSuggestAndExcept) {
  struct Case {
    const char* name;
    std::string rules;
    Suggested expected;
  };
  // MAIN001 is filed in 19.01, MAIN002 in no chapter; CODD001 is coded.
  const std::vector<Case> cases = {
      {"when matches the billed act by chapter",
       "[[reminders]]\nid = \"a\"\nwhen = { chapters = [\"19.01\"] }\n"
       "suggest = { codes = [\"SUPP001\", \"OTHR001\"] }\n",
       {{0, "OTHR001"}, {0, "SUPP001"}}},
      {"when excludes MAIN002",
       "[[reminders]]\nid = \"a\"\nwhen = { codes = [\"MAIN001\"] }\n"
       "suggest = { chapters = [\"19.02\"] }\n",
       {{0, "SUPP001"}, {0, "YYYY603"}}},
      {"an except does not stop a later rule",
       "[[reminders]]\nid = \"a\"\nsuggest = { chapters = [\"19\"] }\n"
       "except = [\"SUPP001\", \"SUPP002\"]\n"
       "[[reminders]]\nid = \"b\"\nsuggest = { codes = [\"SUPP001\"] }\n",
       {{0, "OTHR001"}, {0, "SUPP001"}, {0, "YYYY603"}}},
      {"a code named but listed by no billed act",
       "[[reminders]]\nid = \"a\"\nsuggest = { codes = [\"CMPL001\"] }\n",
       {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        shown(suggest_reminders(n, rules_of(c.rules), input_of({"MAIN001", "MAIN002", "CODD001"}))),
        c.expected)
        << c.name;
  }
}

TEST_F(Reminders, ATrialIssueOnAnotherLineRefusesTheCandidate) {
  // Without a rate for the official code 1, adding a supplement makes the
  // main act principal of a group of two, which has no rate: a new issue.
  NomenclatureFixture f;
  VersionSpec main;
  main.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 1000}}}}, {{"SUPP001", 1}}}};
  VersionSpec supplement;
  supplement.kind = ActKind::kComplementary;
  supplement.chapter = 4;
  supplement.activities = {ActivitySpec{1, "", {PhaseSpec{0, {{kGrid, 100}}}}}};
  f.chapter(4, std::nullopt, "19.02.03").act("MAIN001", {main}).act("SUPP001", {supplement});
  f.rules().complementary_rates[kGrid] = {always<std::uint32_t>(1000)};
  const Nomenclature bare = f.build();
  EXPECT_TRUE(suggest_reminders(bare, shipped, input_of({"MAIN001"})).empty());
  f.rules().association_rates[{official(1), kGrid}] = {always<std::uint32_t>(1000)};
  const Nomenclature rated = f.build();
  EXPECT_EQ(shown(suggest_reminders(rated, shipped, input_of({"MAIN001"}))),
            (Suggested{{0, "SUPP001"}}));
}

TEST(PreviousYearStart, FirstOfJanuaryOfTheYearBefore) {
  EXPECT_EQ(previous_year_start(d(2026, 5, 14)), d(2025, 1, 1));
  EXPECT_EQ(previous_year_start(d(2026, 1, 1)), d(2025, 1, 1));
  EXPECT_EQ(previous_year_start(d(2024, 12, 31)), d(2023, 1, 1));
  EXPECT_EQ(previous_year_start(d(-32767, 3, 1)), d(-32767, 3, 1));
}

}  // namespace
}  // namespace ccam
