// The sections' recurring texts: rate trends in whole points with their
// forms and tones, shares over a total, and category rows as clickable
// shares.
#include "client/modules/procedure_log/presentation/analytics/sections/section_texts.h"

#include <gtest/gtest.h>

namespace tavrel::client::procedure_log::analytics {
namespace {

// Each row gives a rate difference as a fraction with its expected text and tones. Rounding is
// half away from zero: 0.025 is 2.5 points and reads +3, and -0.025 reads −3. The tone follows the
// unrounded delta, so 0.004 reads "0 pt" yet counts as positive, and only an exact 0 is neutral.
TEST(AnalyticsSectionTexts, RateTrendsInPoints) {
  struct Row {
    double delta;
    const char* text;
    TrendTone tone;
    // Expected from toneOf(delta, true), where a rise counts as bad; neutral stays neutral.
    TrendTone inverted;
  };
  const Row rows[] = {
      {0.004, "0 pt par rapport à la comparaison", TrendTone::positive, TrendTone::negative},
      {-0.013, "\u22121 pt par rapport à la comparaison", TrendTone::negative, TrendTone::positive},
      {0.025, "+3 pts par rapport à la comparaison", TrendTone::positive, TrendTone::negative},
      {-0.025, "\u22123 pts par rapport à la comparaison", TrendTone::negative,
       TrendTone::positive},
      {0.01, "+1 pt par rapport à la comparaison", TrendTone::positive, TrendTone::negative},
      {0, "0 pt par rapport à la comparaison", TrendTone::neutral, TrendTone::neutral},
  };
  for (const Row& row : rows) {
    // Names the delta in a failure message, since the rows share the same assertions.
    SCOPED_TRACE(row.delta);
    const auto text = rateTrend(row.delta);
    // Stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, QString::fromUtf8(row.text));
    EXPECT_EQ(toneOf(row.delta), row.tone);
    EXPECT_EQ(toneOf(row.delta, true), row.inverted);
  }
  // A missing rate gives no delta, no text and a neutral tone, even when inverted.
  EXPECT_FALSE(rateTrend(std::nullopt).has_value());
  EXPECT_EQ(rateDelta(0.5, std::nullopt), std::nullopt);
  // The delta is the plain difference, 0.5 - 0.25, not a relative change.
  EXPECT_DOUBLE_EQ(*rateDelta(0.5, 0.25), 0.25);
  EXPECT_EQ(toneOf(std::nullopt, true), TrendTone::neutral);
}

TEST(AnalyticsSectionTexts, SharesAndCategoryRows) {
  // A total of 0 leaves the count alone, as no percentage can be computed.
  EXPECT_EQ(share(3, 0), QStringLiteral("3"));
  EXPECT_EQ(share(1, 4), QString::fromUtf8("1 (25\u00A0%)"));
  Share unrecorded;
  unrecorded.count = 2;
  // Suppresses the percentage even though the total of 10 would allow 20%.
  unrecorded.countOnly = true;
  EXPECT_EQ(describe(unrecorded, 10), QStringLiteral("2"));

  const auto rows =
      std::make_shared<const std::vector<bridge::CategoryShare>>(std::vector<bridge::CategoryShare>{
          {bridge::CategoryKind::value, QStringLiteral("0b1c"), QStringLiteral("Genou"), 5},
          {bridge::CategoryKind::others, std::nullopt, std::nullopt, 3},
          {bridge::CategoryKind::unspecified, std::nullopt, std::nullopt, 2},
      });
  const auto shares = categoryShares(bridge::FilterDimension::laboratory, rows);
  // Fatal on a mismatch, as the lines below index three items.
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_EQ(shares[0].label, QStringLiteral("Genou"));
  ASSERT_TRUE(shares[0].filter.has_value());
  EXPECT_EQ(shares[0].filter->id(), QStringLiteral("0b1c"));
  EXPECT_FALSE(shares[0].muted);
  EXPECT_EQ(shares[1].label, QStringLiteral("Autres"));
  EXPECT_FALSE(shares[1].filter.has_value()) << "the others cannot be clicked";
  EXPECT_TRUE(shares[1].muted);
  EXPECT_EQ(shares[2].label, QString::fromUtf8("Non renseigné"));
  ASSERT_TRUE(shares[2].filter.has_value());
  EXPECT_EQ(shares[2].filter->dimension(), bridge::FilterDimension::laboratory);
  EXPECT_FALSE(shares[2].filter->id().has_value()) << "filters the unrecorded ones";
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
