// The reporting period's range and its preset protocol, and the patient
// display name.
#include <gtest/gtest.h>

#include "client/foundation/procedure_log/patient_name.h"
#include "client/foundation/procedure_log/period_selection.h"

namespace tavrel::client::procedure_log {
namespace {

using bridge::CalendarDate;
using bridge::TimeframePreset;

// The fixed 15:30 makes sure that the time of day plays no part in the days compared below.
QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(15, 30)); }

// Walks one selection through its states: no day, one day, the same day twice, a wrong order, then
// a day removed. range() and invalid() are checked together because both are negative while a day
// is missing.
TEST(PeriodSelectionTest, RangeNeedsBothDaysInOrder) {
  PeriodSelection p;
  EXPECT_EQ(p.range(), std::nullopt);
  EXPECT_FALSE(p.invalid());
  p.setStart(at(2024, 3, 10));
  EXPECT_EQ(p.range(), std::nullopt);
  EXPECT_FALSE(p.invalid());
  p.setEnd(at(2024, 3, 10));
  ASSERT_TRUE(p.range().has_value());
  EXPECT_EQ(p.range()->start(), CalendarDate(2024, 3, 10));
  EXPECT_EQ(p.range()->end(), CalendarDate(2024, 3, 10));
  // Only the end moves, to one day before the start, which turns a valid single-day period into an
  // invalid one.
  p.setEnd(at(2024, 3, 9));
  EXPECT_EQ(p.range(), std::nullopt);
  EXPECT_TRUE(p.invalid());
  // A year before wins over a later month and day.
  p.setStart(at(2023, 12, 31));
  // The end is still 2024-03-09, so the order is right again although 12 and 31 exceed 3 and 9.
  EXPECT_FALSE(p.invalid());
  p.setEnd(std::nullopt);
  EXPECT_EQ(p.end(), std::nullopt);
  EXPECT_FALSE(p.invalid());
}

TEST(PeriodSelectionTest, ManualDatesClearThePresetAndApplyKeepsIt) {
  PeriodSelection p;
  p.setPreset(TimeframePreset::lastYear);
  p.apply(bridge::DateRange(CalendarDate(2023, 1, 1), CalendarDate(2023, 12, 31)));
  EXPECT_EQ(p.preset(), TimeframePreset::lastYear);
  EXPECT_EQ(p.start(), CalendarDate(2023, 1, 1));
  p.setStart(at(2023, 2, 1));
  EXPECT_EQ(p.preset(), std::nullopt);
  // Applying dates after a manual change must not bring the earlier preset back.
  p.apply(bridge::DateRange(CalendarDate(2024, 1, 1), CalendarDate(2024, 1, 31)));
  EXPECT_EQ(p.preset(), std::nullopt);
  p.setPreset(TimeframePreset::thisMonth);
  // The end date clears the preset just as the start date did above.
  p.setEnd(at(2024, 2, 1));
  EXPECT_EQ(p.preset(), std::nullopt);
}

TEST(PatientNameTest, Parts) {
  const struct {
    const char* last;
    const char* first;
    const char* expected;
  } cases[] = {
      {"dupont", "Marie", "DUPONT Marie"},
      {"", "Marie", "Marie"},
      {"dupont", "", "DUPONT"},
      {"dupont", "   ", "DUPONT"},
      {"  ", "\u00A0", "Patient sans nom"},
      {"", "", "Patient sans nom"},
      {"de la tour", " Anne ", "DE LA TOUR  Anne "},  // parts are not trimmed
      {"lefèvre", "Zoé", "LEFÈVRE Zoé"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(patientName(QString::fromUtf8(c.last), QString::fromUtf8(c.first)),
              QString::fromUtf8(c.expected))
        << c.last << "|" << c.first;
  }
}

}  // namespace
}  // namespace tavrel::client::procedure_log
