// The billing screens' pure rules: the modifier toggle, the practice
// options a profile allows, and the schedule the redevance editor saves.
#include <gtest/gtest.h>

#include "client/modules/procedure_log/domain/act_pricing.h"
#include "client/modules/procedure_log/presentation/billing/profile_options.h"
#include "client/modules/procedure_log/presentation/billing/redevance_result.h"

namespace tavrel::client::billing {
namespace {

using bridge::ConventionSector;
using bridge::PracticeOption;
using bridge::Specialty;

TEST(BillingRules, ToggledModifiers) {
  // A letter already present is taken out and a missing one is put in. The result is then sorted
  // without repeats: "UFFU" with "A" becomes "AFU", and "AFU" with "F" becomes "AU".
  const struct {
    const char* modifiers;
    const char* letter;
    const char* expected;
  } cases[] = {
      {"FU", "A", "AFU"}, {"AFU", "F", "AU"},   {"", "F", "F"},
      {"F", "F", ""},     {"UFFU", "A", "AFU"},  // repeats collapse
      {"a", "A", "Aa"},                          // code-unit order, case kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toggledModifiers(QString::fromUtf8(c.modifiers), QString::fromUtf8(c.letter)),
              QString::fromUtf8(c.expected))
        << c.modifiers << " + " << c.letter;
  }
}

TEST(BillingRules, AllowedPracticeOptions) {
  using Options = std::vector<PracticeOption>;
  // The lists are compared as vectors, so the order of the options is part of the rule.
  const Options all{PracticeOption::none, PracticeOption::optam, PracticeOption::optamAco};
  const Options noAco{PracticeOption::none, PracticeOption::optam};
  const Options onlyNone{PracticeOption::none};
  // Being outside the convention leaves only none for both specialties tried. With another sector,
  // or none chosen yet, the specialty decides whether OPTAM-ACO is offered.
  const struct {
    Specialty specialty;
    std::optional<ConventionSector> sector;
    Options expected;
  } cases[] = {
      {Specialty::surgeryObstetrics, ConventionSector::notContracted, onlyNone},
      {Specialty::pediatrics, ConventionSector::notContracted, onlyNone},
      {Specialty::surgeryObstetrics, ConventionSector::two, all},
      {Specialty::anesthesia, ConventionSector::onePermanentOverfee, all},
      {Specialty::anesthesia, std::nullopt, all},
      {Specialty::pediatrics, ConventionSector::one, noAco},
      {Specialty::generalPractice, std::nullopt, noAco},
      {Specialty::other, ConventionSector::two, noAco},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allowedOptions(c.specialty, c.sector), c.expected)
        << bridge::nameOf(c.specialty).toStdString();
  }
  // An option no longer allowed falls back to none; one still allowed stays.
  EXPECT_EQ(reconciledOption(PracticeOption::optam, Specialty::surgeryObstetrics,
                             ConventionSector::notContracted),
            PracticeOption::none);
  // Sector one allows options, so here it is the specialty that rules out OPTAM-ACO. In the check
  // above it was the sector.
  EXPECT_EQ(
      reconciledOption(PracticeOption::optamAco, Specialty::pediatrics, ConventionSector::one),
      PracticeOption::none);
  EXPECT_EQ(reconciledOption(PracticeOption::optam, Specialty::pediatrics, ConventionSector::one),
            PracticeOption::optam);
}

TEST(BillingRules, RedevanceResult) {
  const QDate march(2025, 3, 1);
  const QDate january(2025, 1, 15);
  // An empty list and no list are different results. The first is a valid schedule with a base
  // rate and no dated changes; the second means that nothing can be saved. One incomplete row is
  // enough to refuse the whole schedule.
  const struct {
    const char* name;
    // In hundredths of a percent: 10000 is 100 %, so 10001 is the first value refused.
    std::optional<int> base;
    std::vector<RedevanceRow> rows;
    // Dates and rates in saved order; none when nothing can be saved.
    std::optional<std::vector<std::pair<QDate, int>>> expected;
  } cases[] = {
      {"no change", 1250, {}, std::vector<std::pair<QDate, int>>{}},
      {"no base rate", std::nullopt, {}, std::nullopt},
      {"a rate beyond 100 %", 10001, {}, std::nullopt},
      {"saved in date order",
       500,
       {{0, march, 700}, {1, january, 600}},
       std::vector<std::pair<QDate, int>>{{january, 600}, {march, 700}}},
      {"a row without date", 500, {{0, march, 700}, {1, std::nullopt, 600}}, std::nullopt},
      {"a row without rate", 500, {{0, march, std::nullopt}}, std::nullopt},
      {"two rows on one date", 500, {{0, march, 700}, {3, march, 800}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = redevanceResult(c.base, c.rows);
    // Has to stop the test on a mismatch, because the lines below read `c.expected` whenever a
    // result is there.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->baseRate(), *c.base) << c.name;
    std::vector<std::pair<QDate, int>> saved;
    for (const auto& change : *got->changes()) {
      // The saved date is the bridge's own type, so it is rebuilt as a QDate from its parts to
      // compare with the table.
      saved.emplace_back(QDate(change.date().year(), static_cast<int>(change.date().month()),
                               static_cast<int>(change.date().day())),
                         change.rate());
    }
    EXPECT_EQ(saved, *c.expected) << c.name;
  }
  // Rows without a date never count as duplicates.
  EXPECT_FALSE(hasDuplicateDate({{0, std::nullopt, 1}, {1, std::nullopt, 2}}));
  // The two March rows have January between them, so comparing only neighbouring rows would miss
  // the duplicate.
  EXPECT_TRUE(hasDuplicateDate({{0, march, 1}, {1, january, 2}, {2, march, 3}}));
}

}  // namespace
}  // namespace tavrel::client::billing
