// The billing settings: the supported profiles, the redevance checks in
// their order, and the states read back from a real profile document.
#include <gtest/gtest.h>

#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/billing_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/rate_in_effect.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using Change = RedevanceChangeInput;

// Walks the full 5 x 4 x 3 grid through casts from int, so a new enumerator needs a wider loop
// bound and a new total.
TEST(BillingSettings, SupportedProfilesOfAllSixty) {
  int supported = 0;
  for (int s = 0; s < 5; ++s) {
    for (int c = 0; c < 4; ++c) {
      for (int o = 0; o < 3; ++o) {
        const BillingProfile p{Specialty(s), ConventionSector(c), PracticeOption(o)};
        const bool contracted = p.sector != ConventionSector::notContracted;
        // Restates the rule independently of the code under test. No option is allowed everywhere,
        // 20 profiles; optam needs one of the three contracted sectors, 15 more; the remaining
        // option also needs one of two specialties, 2 x 3 = 6 more. That gives the 41 expected
        // below.
        const bool expected =
            p.option == PracticeOption::none || (p.option == PracticeOption::optam && contracted) ||
            (contracted &&
             (p.specialty == Specialty::surgeryObstetrics || p.specialty == Specialty::anesthesia));
        EXPECT_EQ(supported_billing_profile(p), expected) << s << c << o;
        supported += expected;
      }
    }
  }
  EXPECT_EQ(supported, 41);
}

// Entry n is 1 January of 2000 + n at rate 100 + n, so the dates are distinct and ascending and
// only the count can be at fault. With 25 entries the last is 2024 at 124.
std::vector<Change> dated_changes(int count) {
  std::vector<Change> out;
  for (int n = 0; n < count; ++n) out.push_back({2000 + n, 1, 1, std::uint16_t(100 + n)});
  return out;
}

// Inputs with two faults fix which check speaks first, since the error code tells them apart.
// Reordering the checks can keep the single-fault cases passing and still break these.
TEST(BillingSettings, RedevanceChecksInOrder) {
  std::vector<Change> thirty = dated_changes(30);
  // Index 20 is the 21st entry, inside the first 25. The list is also too long, so getting
  // invalidDate shows that this date is judged before the count.
  thirty[20] = {2030, 2, 30, 100};
  struct Case {
    const char* name;
    std::uint16_t initial;
    std::vector<Change> changes;
    // Empty means the input must be accepted.
    std::optional<CoreErrorCode> error;
  };
  const Case cases[] = {
      {"24 changes", 0, dated_changes(24), std::nullopt},
      {"25 changes", 0, dated_changes(25), CoreErrorCode::invalidInput},
      {"30 with an impossible date among the first 25", 0, thirty, CoreErrorCode::invalidDate},
      {"repeated date then 31 February",
       0,
       {{2024, 1, 1, 10}, {2024, 1, 1, 20}, {2024, 2, 31, 30}},
       CoreErrorCode::invalidDate},
      {"1899 then a rate above 100 %",
       0,
       {{1899, 5, 1, 500}, {2024, 1, 1, 10001}},
       CoreErrorCode::invalidInput},
      {"1899 alone", 0, {{1899, 5, 1, 500}}, CoreErrorCode::invalidDate},
      {"a year the calendar cannot hold", 0, {{40000, 1, 1, 1}}, CoreErrorCode::invalidDate},
      {"repeated date", 0, {{2024, 1, 1, 10}, {2024, 1, 1, 20}}, CoreErrorCode::invalidInput},
      {"initial 10000", 10000, {}, std::nullopt},
      {"initial 10001", 10001, {}, CoreErrorCode::invalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = checked_redevance(c.initial, c.changes);
    if (c.error) {
      // ASSERT leaves the test here on an unexpected success, so error() is read only from a
      // failed result.
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().code, *c.error);
    } else {
      EXPECT_TRUE(checked);
    }
  }
}

TEST(BillingSettings, StoredStatesReadBack) {
  testing::DeviceStore store;
  auto registry =
      open_document_registry(kSessionDocuments, store.store(), testing::device_actor(5));
  ASSERT_TRUE(registry);
  const ProcedureLogServices services = assemble_procedure_log_services(
      open_procedure_log_documents(*registry), store.store(),
      std::make_shared<const testing::FixedClock>());  // today 2026-12-15

  // With nothing stored yet the read succeeds and both parts are absent; a missing profile is a
  // state, not an error.
  auto empty = billing_profile_state(services);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->profile);
  EXPECT_FALSE(empty->grid);
  const BillingProfile profile{Specialty::surgeryObstetrics, ConventionSector::two,
                               PracticeOption::optam};
  auto stored = store_billing_profile(services, profile);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->profile, profile);

  // Given latest first, with one date before, one on and one after the fixed clock's day, so both
  // the sorting and the choice of the current rate are exercised.
  const std::vector<Change> changes = {{2027, 1, 1, 900}, {2026, 12, 15, 700}, {2020, 3, 1, 500}};
  auto schedule = checked_redevance(300, changes);
  ASSERT_TRUE(schedule);
  auto state = store_redevance(services, *schedule);
  ASSERT_TRUE(state);
  std::vector<CalendarDate> dates;
  for (const auto& [date, rate] : state->schedule.changes) dates.push_back(date);
  using std::chrono::year;
  // The schedule comes back in ascending date order whatever the input order was.
  EXPECT_EQ(dates, (std::vector<CalendarDate>{year{2020} / 3 / 1, year{2026} / 12 / 15,
                                              year{2027} / 1 / 1}));
  EXPECT_EQ(state->current, 700);  // the change dated today is in force
  // The day before the first change on 1 March 2020, a leap day, still has the initial rate of
  // 300.
  EXPECT_EQ(rate_in_effect(state->schedule, year{2020} / 2 / 29), 300);
  // A default schedule has no changes and an initial rate of 0, so 0 is the answer for this date.
  EXPECT_EQ(rate_in_effect(RedevanceSchedule{}, year{2020} / 2 / 29), 0);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
