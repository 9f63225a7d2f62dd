#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/profile_setting_readers.h"
#include "modules/procedure_log/domain/profile_setting_texts.h"

namespace tavrel::core::procedure_log {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

CalendarDate date(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

TEST(BillingProfileCode, AcceptsTheSupportedCombinationsOnly) {
  struct Case {
    const char* text;
    std::optional<BillingProfile> expected;
  };
  const BillingProfile anesthesia_co{Specialty::anesthesia, ConventionSector::one,
                                     PracticeOption::optamAco};
  const std::vector<Case> cases = {
      {"anesthesia sector_1 optam_co", anesthesia_co},
      {"anesthesia sector_1 optam_aco", anesthesia_co},
      {"surgery_obstetrics sector_2 optam",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::optam}},
      {"surgery_obstetrics  sector_2\tnone",
       BillingProfile{Specialty::surgeryObstetrics, ConventionSector::two, PracticeOption::none}},
      {"\xC2\xA0 general_practice sector_1_permanent_overfee none\n",
       BillingProfile{Specialty::generalPractice, ConventionSector::onePermanentOverfee,
                      PracticeOption::none}},
      {"other not_contracted none",
       BillingProfile{Specialty::other, ConventionSector::notContracted, PracticeOption::none}},
      {"pediatrics sector_2 optam_co", std::nullopt},         // specialty
      {"general_practice sector_1 optam_aco", std::nullopt},  // specialty
      {"other not_contracted optam", std::nullopt},           // sector
      {"anesthesia not_contracted optam_co", std::nullopt},   // sector
      {"surgery_obstetrics sector_2 none extra", std::nullopt},
      {"surgery_obstetrics sector_2", std::nullopt},
      {"Surgery_obstetrics sector_2 none", std::nullopt},
      {"surgery_obstetrics sector_2 NONE", std::nullopt},
      {"surgeryObstetrics two none", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_billing_profile_code(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST(BillingProfileCode, WritesTheThreeWordsWithOptamCo) {
  EXPECT_EQ(billing_profile_code(BillingProfile{Specialty::anesthesia, ConventionSector::two,
                                                PracticeOption::optamAco}),
            "anesthesia sector_2 optam_co");
  // Written as given, even when it would not read back.
  EXPECT_EQ(billing_profile_code(BillingProfile{Specialty::other, ConventionSector::notContracted,
                                                PracticeOption::optam}),
            "other not_contracted optam");
}

TEST(RedevanceText, ReadsSortsAndWritesBack) {
  const std::optional<RedevanceSchedule> read =
      parse_redevance_schedule("1500 2026-03-01:2000 2025-01-01:1800");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->base_rate, 1500);
  ASSERT_EQ(read->changes.size(), 2u);
  EXPECT_EQ(read->changes.begin()->first, date(2025, 1, 1));
  EXPECT_EQ(read->changes.begin()->second, 1800);
  EXPECT_EQ(format_redevance_schedule(*read), "1500 2025-01-01:1800 2026-03-01:2000");

  const std::optional<RedevanceSchedule> zero = parse_redevance_schedule("0");
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(*zero, RedevanceSchedule{});
  EXPECT_EQ(format_redevance_schedule(RedevanceSchedule{}), "0");
}

std::string changes_text(int count) {
  std::string text = "1000";
  for (int i = 0; i < count; ++i) {
    text += " 20" + std::to_string(10 + i) + "-06-15:" + std::to_string(100 + i);
  }
  return text;
}

TEST(RedevanceText, RefusesInvalidTexts) {
  EXPECT_TRUE(parse_redevance_schedule(changes_text(24)).has_value());
  const std::vector<std::string> invalid = {
      "",
      " \t ",
      "10001",
      "0100",
      "+100",
      "1500 2025-01-01",                       // no ":"
      "1500 2025-01-01:1800 2025-01-01:1900",  // same date twice
      "1500 1899-12-31:1800",
      "1500 2101-01-01:1800",
      "1500 2025-1-5:1800",
      "1500 2025-02-30:1800",
      "1500 2025-01-01:10001",
      "1500 2025-01-01:01800",
      "1500 2025-01-01:",
      "1500 :1800",
      "1500 2025-01-01::1800",
      changes_text(25),
      changes_text(40),
  };
  for (const std::string& text : invalid) {
    EXPECT_EQ(parse_redevance_schedule(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(EngagementText, ReadsSortsAndWritesBack) {
  const std::optional<EngagementSchedule> read =
      parse_engagement_schedule("2025-01-01:4000/3500\n2024-01-01:5000/3000");
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->steps.size(), 2u);
  EXPECT_EQ(read->steps.begin()->first, date(2024, 1, 1));
  EXPECT_EQ(read->steps.begin()->second, (EngagementRates{5000, 3000}));
  EXPECT_EQ(format_engagement_schedule(*read), "2024-01-01:5000/3000 2025-01-01:4000/3500");

  const std::optional<EngagementSchedule> empty = parse_engagement_schedule("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->steps.empty());
  EXPECT_EQ(parse_engagement_schedule("  "), EngagementSchedule{});
  EXPECT_EQ(format_engagement_schedule(EngagementSchedule{}), "");
  EXPECT_TRUE(parse_engagement_schedule("2024-01-01:10000/0").has_value());
}

TEST(EngagementText, RefusesInvalidTexts) {
  std::string steps_24;
  for (int i = 0; i < 24; ++i) steps_24 += " 20" + std::to_string(10 + i) + "-01-01:1/2";
  EXPECT_TRUE(parse_engagement_schedule(steps_24).has_value());
  for (const std::string& text : std::vector<std::string>{
           "2024-01-01:5000",        // no "/"
           "2024-01-01-5000/3000",   // no ":"
           "2024-01-01:5000/10001",  // minimum rate too high
           "2024-01-01:05000/3000",  // leading zero
           "2024-01-01:5000/+3000", "2024-01-01:5000/3000/1", "2024-01-01:/3000",
           "2024-01-01:5000/3000 2024-01-01:4000/3500", "1899-06-01:5000/3000",
           "2024-02-30:5000/3000",
           steps_24 + " 2099-01-01:1/2",  // 25 steps
       }) {
    EXPECT_EQ(parse_engagement_schedule(text), std::nullopt) << "'" << text << "'";
  }
}

TEST(ScheduleBuilding, ReportsTheRuleThatBroke) {
  const std::vector<RedevanceChange> twice = {{date(2025, 1, 1), 10}, {date(2025, 1, 1), 20}};
  EXPECT_EQ(build_redevance_schedule(0, twice).error(), ValidationError::kRedevance);
  const std::vector<RedevanceChange> old = {{date(1899, 12, 31), 10}};
  EXPECT_EQ(build_redevance_schedule(0, old).error(), ValidationError::kDate);
  EXPECT_EQ(build_redevance_schedule(10001, {}).error(), ValidationError::kRedevance);

  std::vector<RedevanceChange> many;
  for (int i = 0; i < 30; ++i) many.push_back({date(2000 + i, 1, 1), 1});
  EXPECT_EQ(build_redevance_schedule(0, std::span(many).first(24))->changes.size(), 24u);
  EXPECT_EQ(build_redevance_schedule(0, many).error(), ValidationError::kRedevance);
  // The first broken rule in input order decides.
  many[3].date = date(2101, 1, 1);
  EXPECT_EQ(build_redevance_schedule(0, many).error(), ValidationError::kDate);

  const std::vector<EngagementStep> steps = {{date(2025, 1, 1), 1, 2}, {date(2025, 1, 1), 3, 4}};
  EXPECT_EQ(build_engagement_schedule(steps).error(), ValidationError::kEngagement);
  const std::vector<EngagementStep> late = {{date(2101, 1, 1), 1, 2}};
  EXPECT_EQ(build_engagement_schedule(late).error(), ValidationError::kDate);
}

TEST(ProfileSettingReaders, NameTheSettingWhenTheTextIsInvalid) {
  const auto profile = read_billing_profile_setting("anesthesia sector_2 optam_aco");
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->option, PracticeOption::optamAco);
  EXPECT_TRUE(read_redevance_setting("0").has_value());
  EXPECT_TRUE(read_optam_engagement_setting("").has_value());

  struct Case {
    const char* setting;
    std::optional<BackupError> error;
  };
  const auto error_of = [](const auto& result) -> std::optional<BackupError> {
    if (result.has_value()) return std::nullopt;
    return result.error();
  };
  const std::vector<Case> cases = {
      {"billing profile", error_of(read_billing_profile_setting("other not_contracted optam"))},
      {"redevance", error_of(read_redevance_setting("1500 2025-01-01:1800 2025-01-01:1"))},
      {"optam engagement", error_of(read_optam_engagement_setting("2024-01-01:5000"))},
      {"favorite chapters", error_of(read_favorite_chapters_setting("12 x"))},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.error.has_value()) << c.setting;
    EXPECT_EQ(*c.error, BackupError(BackupError::Kind::kInvalidFile, c.setting));
  }
}

TEST(ProfileSettingReaders, FavoriteChaptersAreASortedSet) {
  const auto read = read_favorite_chapters_setting("12 3 12 +7 007");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, (std::set<std::uint32_t>{3, 7, 12}));
  EXPECT_EQ(*read_favorite_chapters_setting(""), std::set<std::uint32_t>{});
  EXPECT_EQ(*read_favorite_chapters_setting("4294967295"), std::set<std::uint32_t>{4294967295u});
  for (const char* bad : {"4294967296", "99999999999999999999", "+", "-1", "1.5", "++1", "1+"}) {
    EXPECT_FALSE(read_favorite_chapters_setting(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace tavrel::core::procedure_log
