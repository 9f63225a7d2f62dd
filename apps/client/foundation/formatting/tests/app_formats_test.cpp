#include "formatting/app_formats.h"

#include <gtest/gtest.h>

namespace tavrel::formatting {
namespace {

TEST(AppFormats, Duration) {
  const struct {
    qint64 minutes;
    QString text;
  } cases[] = {
      {0, QStringLiteral("0\u00A0min")},
      {45, QStringLiteral("45\u00A0min")},
      {60, QStringLiteral("1\u00A0h")},
      {61, QStringLiteral("1\u00A0h\u00A001")},
      {90, QStringLiteral("1\u00A0h\u00A030")},
      {1440, QStringLiteral("24\u00A0h")},
      {600000, QStringLiteral("10\u202F000\u00A0h")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(duration(c.minutes), c.text) << c.minutes;
  }
}

TEST(AppFormats, GroupedCount) {
  EXPECT_EQ(groupedCount(0), QStringLiteral("0"));
  EXPECT_EQ(groupedCount(999), QStringLiteral("999"));
  EXPECT_EQ(groupedCount(1234), QStringLiteral("1\u202F234"));
  EXPECT_EQ(groupedCount(-1234567), QStringLiteral("-1\u202F234\u202F567"));
}

}  // namespace
}  // namespace tavrel::formatting
