// The tabs' blocks over hand-built reports: the finance tab with and
// without a billing profile, the legends without comparison, the KPI and
// chart columns by width, and the colours that follow the values.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "answered_repository.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"
#include "row_fields.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace testing;

// Looks through both a block's list of cards and its single card, and matches the whole title or
// label, so "Honoraires" does not find "Honoraires nets". When nothing matches the map is empty
// and its fields read as empty values; a test that expects an empty field should therefore also
// check that the card is there.
QVariantMap card(const QVariantMap& content, const QString& title) {
  for (const QVariant& block : content.value("blocks").toList()) {
    const QVariantMap map = block.toMap();
    QVariantList cards = map.value("cards").toList();
    if (map.contains("card")) cards.append(map.value("card"));
    for (const QVariant& c : cards) {
      // KPI tiles are value types and the other cards are maps; fields() makes both readable by
      // name.
      const QVariantMap m = fields(c);
      if (m.value("title").toString() == title || m.value("label").toString() == title) return m;
    }
  }
  return {};
}

// nth counts only blocks of the wanted type, because the decrement is reached once the type has
// matched. 0 is the first of them.
QVariantMap block(const QVariantMap& content, const QString& type, int nth = 0) {
  for (const QVariant& b : content.value("blocks").toList())
    if (b.toMap().value("type").toString() == type && nth-- == 0) return b.toMap();
  return {};
}

class AnalyticsSectionContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One application for the suites of this executable.
    if (QCoreApplication::instance() != nullptr) return;
    // The application keeps a reference to argc and uses argv while it lives, so all three are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "section_content_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  // Takes a new controller through its opening calls and returns the content of one tab. The order
  // matters: back() needs a waiting call, so start() must have asked for the timeframe before the
  // first answer, and the report must have been asked for before the second. No event loop runs in
  // between, so the answers have to take effect at once.
  QVariantMap shown(AnalyticsSection section, const AnalyticsReport& report, double width) {
    // Each call replaces the controller but keeps the repository, whose queues still hold the
    // earlier calls; back() picks the new controller's. Maps returned before stay valid, being
    // values.
    controller_ = std::make_unique<AnalyticsController>(repository_, nullptr, clock_);
    controller_->start();
    answer(repository_->ranges.back(), Result<DateRange>(range(2025, 3, 31)));
    answer(repository_->reports.back(), Result<AnalyticsReport>(report));
    controller_->selectSection(section);
    return controller_->content(width);
  }

  // Members are destroyed in reverse order, so the controller goes before the repository and the
  // clock it was given.
  timing::ManualClock clock_;
  std::shared_ptr<AnsweredRepository> repository_ = std::make_shared<AnsweredRepository>();
  std::unique_ptr<AnalyticsController> controller_;
};

TEST_F(AnalyticsSectionContentTest, FinanceWithAndWithoutAProfile) {
  const QString dash = QString::fromUtf8("—");
  const QVariantMap priced = shown(AnalyticsSection::finance, dashboardReport(3, true, true), 1200);
  EXPECT_EQ(block(priced, "notice").value("action").toString(), QString()) << "unpriced notice";
  // The 1 is the last count in the report's finance summary, which dashboardReport() sets only
  // with a billing profile.
  EXPECT_TRUE(block(priced, "notice")
                  .value("text")
                  .toString()
                  .startsWith("Tarif CCAM inconnu pour 1 intervention"));
  EXPECT_NE(card(priced, "Honoraires").value("value").toString(), dash);
  EXPECT_EQ(card(priced, "Reste à encaisser").value("link").toString(),
            QStringLiteral("/procedures?filter=pending-payment"));
  EXPECT_FALSE(card(priced, QString::fromUtf8("État des paiements")).isEmpty());
  EXPECT_EQ(block(priced, "kpis").value("columns").toInt(), 3) << "6 cards at 1000 px or more";

  const QVariantMap bare = shown(AnalyticsSection::finance, dashboardReport(3, true, false), 900);
  EXPECT_EQ(block(bare, "notice").value("action").toString(), QStringLiteral("profile"));
  // Both reports carry the same amounts, so these dashes come from the missing profile and not
  // from missing figures.
  for (const char* money : {"Honoraires", "Honoraires nets", "Reste à encaisser"})
    EXPECT_EQ(card(bare, QString::fromUtf8(money)).value("value").toString(), dash) << money;
  // These amounts do not depend on the profile and stay shown without it.
  for (const char* amount : {"Encaissé", "Dépassements", "Dépassement moyen"})
    EXPECT_NE(card(bare, QString::fromUtf8(amount)).value("value").toString(), dash) << amount;
  EXPECT_TRUE(card(bare, QString::fromUtf8("État des paiements")).isEmpty());
  // The core counts nothing to collect without a profile: no link.
  EXPECT_EQ(card(bare, "Reste à encaisser").value("link").toString(), QString());
  EXPECT_EQ(block(bare, "kpis").value("columns").toInt(), 3) << "6 cards at 900 px";
  // The width of 900 is under the 1000 px from which charts stand in two columns.
  EXPECT_EQ(block(bare, "grid").value("columns").toInt(), 1);
}

TEST_F(AnalyticsSectionContentTest, NoComparisonLeavesOneLegendEntry) {
  const QVariantMap activity =
      shown(AnalyticsSection::activity, dashboardReport(3, false, true), 1000);
  const QVariantMap volume = card(activity, "Interventions dans le temps");
  EXPECT_FALSE(volume.value("comparison").toBool());
  // An assertion rather than an expectation, as the next line reads the first entry.
  ASSERT_EQ(volume.value("legend").toList().size(), 1);
  EXPECT_EQ(fields(volume.value("legend").toList()[0]).value("label").toString(),
            QString::fromUtf8("Période sélectionnée"));
  EXPECT_EQ(block(activity, "kpis").value("columns").toInt(), 4) << "4 cards at 1000 px";
  EXPECT_EQ(block(activity, "grid").value("columns").toInt(), 2);
  // Without a previous value the tile has no trend at all, which differs from a trend of 0.
  EXPECT_FALSE(card(activity, "Interventions").value("trend").isValid());

  const QVariantMap finance =
      shown(AnalyticsSection::finance, dashboardReport(3, false, true), 1000);
  EXPECT_EQ(card(finance, QString::fromUtf8("Dépassements dans le temps"))
                .value("legend")
                .toList()
                .size(),
            1);
}

TEST_F(AnalyticsSectionContentTest, ColoursFollowTheValues) {
  const QVariantMap quality =
      shown(AnalyticsSection::quality, dashboardReport(3, true, true), 1200);
  // Three items for the report's two recorded levels and its unrecorded one, in the report's
  // order.
  const QVariantList levels = card(quality, "Satisfaction des patients").value("items").toList();
  ASSERT_EQ(levels.size(), 3);
  EXPECT_EQ(fields(levels[0]).value("color").toString(), QStringLiteral("satisfaction:4"))
      << "very satisfied, listed first";
  // The unrecorded entry has a colour of its own and, unlike recorded ones, is not given a
  // percentage.
  EXPECT_EQ(fields(levels[2]).value("color").toString(), QStringLiteral("satisfaction:5"));
  EXPECT_EQ(fields(levels[2]).value("description").toString(), QStringLiteral("4")) << "count only";
  // Percentages of the recorded outcomes only.
  const QVariantList outcomes = card(quality, "Suites opératoires").value("items").toList();
  // One complication among the 8 recorded outcomes is 12.5 %, shown as 13; over all 12 procedures
  // it would be 8. The space before the sign is a no-break one.
  EXPECT_EQ(fields(outcomes[1]).value("description").toString(),
            QString::fromUtf8("1 (13\u00A0%)"));
  EXPECT_EQ(fields(outcomes[1]).value("color").toString(), QStringLiteral("danger"));
  EXPECT_EQ(block(quality, "kpis").value("columns").toInt(), 3);
}

// Every row the tabs list is of the type its delegate reads, and a share
// item's filter, handed back as the view does, selects that item alone.
TEST_F(AnalyticsSectionContentTest, RowsAreTypedAndTheirFiltersSelectThem) {
  // Keeps the variants as the controller lists them. card() would turn them into maps and lose the
  // type that is checked here.
  const auto cardsOf = [](const QVariantMap& content) {
    QVariantList cards;
    for (const QVariant& b : content.value("blocks").toList()) {
      const QVariantMap map = b.toMap();
      cards.append(map.value("cards").toList());
      if (map.contains("card")) cards.append(map.value("card"));
    }
    return cards;
  };
  // Counted so that the test fails if the loops found nothing to check.
  int tiles = 0, items = 0, points = 0;
  for (const AnalyticsSection section :
       {AnalyticsSection::activity, AnalyticsSection::finance, AnalyticsSection::quality}) {
    for (const QVariant& c : cardsOf(shown(section, dashboardReport(3, true, true), 1200))) {
      if (c.metaType() == QMetaType::fromType<KpiTile>()) {
        ++tiles;
        continue;
      }
      const QVariantMap map = c.toMap();
      // A variant that is neither a tile nor a map converts to an empty map, so an unexpected type
      // stops the test here.
      ASSERT_FALSE(map.isEmpty()) << c.metaType().name();
      for (const QVariant& item : map.value("items").toList()) {
        EXPECT_STREQ(item.metaType().name(), QMetaType::fromType<ShareItem>().name())
            << qPrintable(map.value("title").toString());
        ++items;
      }
      for (const QVariant& entry : map.value("legend").toList())
        EXPECT_STREQ(entry.metaType().name(), QMetaType::fromType<LegendEntry>().name())
            << qPrintable(map.value("title").toString());
      for (const QVariant& point : map.value("points").toList()) {
        EXPECT_STREQ(point.metaType().name(), QMetaType::fromType<ChartPoint>().name())
            << qPrintable(map.value("title").toString());
        ++points;
      }
    }
  }
  EXPECT_GT(tiles, 0);
  EXPECT_GT(items, 0);
  EXPECT_GT(points, 0);

  // The laboratories' doughnut: "Zimmer" then "Stryker".
  const auto labs = [&] {
    return card(controller_->content(1200), "Laboratoires").value("items").toList();
  };
  // The controller is the one left by the last turn of the loop, which showed the quality tab.
  controller_->selectSection(AnalyticsSection::activity);
  const QVariantList before = labs();
  ASSERT_GE(before.size(), 2);
  for (const QVariant& item : before) EXPECT_FALSE(item.value<ShareItem>().selected);
  const ShareItem stryker = before[1].value<ShareItem>();
  ASSERT_TRUE(stryker.selectable);
  // The filter goes back exactly as the item carried it, with nothing rebuilt by the test.
  controller_->toggleFilterValue(stryker.filter);
  // Toggling has to have queued a new report call, which is the one answered here. The report is
  // the same as before, so a change in the items can only come from the filter.
  answer(repository_->reports.back(), Result<AnalyticsReport>(dashboardReport(3, true, true)));
  const QVariantList after = labs();
  ASSERT_EQ(after.size(), before.size());
  // Checks the other items too: only the second may be selected.
  for (int i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i].value<ShareItem>().selected, i == 1)
        << qPrintable(after[i].value<ShareItem>().label);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
