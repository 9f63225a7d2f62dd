// The dashboard's controller on the real core in a temporary data folder
// (each case in a process of its own, since the core is initialised once
// per process): the first request, the KPI texts and the volume points of
// a small log, a laboratory filter and its unrecorded row, no comparison,
// and the failures of a locked vault.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/cross_filter_values.h"
#include "procedure_inputs.h"
#include "row_fields.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace bridge;
using testing::dateOf;
using testing::fields;
using testing::procedure;

template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

// The card of `title` among the blocks of the tab on view.
QVariantMap findCard(const QVariantMap& content, const QString& title) {
  for (const QVariant& block : content.value("blocks").toList()) {
    const QVariantMap map = block.toMap();
    QVariantList cards = map.value("cards").toList();
    if (map.contains("card")) cards.append(map.value("card"));
    for (const QVariant& card : cards)
      if (fields(card).value("title").toString() == title || fields(card).value("label") == title)
        return fields(card);
  }
  return {};
}

class AnalyticsCoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "analytics_core_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto ready = await(CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << describe(ready.error()).toStdString();
    const auto initialised =
        await(initCore(CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << describe(initialised.error()).toStdString();
    const auto created = await(createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << describe(created.error()).toStdString();
  }

  // Two procedures this year (one at "Zimmer" with an over-fee of 50 €,
  // one without laboratory and an over-fee of 0) and one a year earlier.
  void seed() {
    const auto lab =
        await(catalogs_.ensure(CatalogKind::laboratory, QStringLiteral("Zimmer"), std::nullopt));
    ASSERT_TRUE(lab) << describe(lab.error()).toStdString();
    const QDate first(today_.year(), 1, 1);
    for (const auto& input : {procedure(first, lab->id(), 5000, Sex::female),
                              procedure(today_, std::nullopt, 0, std::nullopt),
                              procedure(first.addYears(-1), std::nullopt, 10000, Sex::male)}) {
      const auto saved = await(procedures_->save(*procedures_->newProcedureId(), input));
      ASSERT_TRUE(saved) << describe(saved.error()).toStdString();
    }
  }

  // Waits until request number `requests` (or a later one) has left and
  // the answer to the latest is in.
  void settled(AnalyticsController& controller, quint64 requests) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return controller.requests() >= requests &&
                 controller.answered() == controller.requests();
        },
        30000));
    QTest::qWait(50);
  }

  QTemporaryDir data_;
  const QDate today_ = QDate::currentDate();
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  repositories::CoreCatalogRepository catalogs_;
};

TEST_F(AnalyticsCoreTest, ASmallLogThroughTheDashboard) {
  seed();
  AnalyticsController controller(procedures_, nullptr);
  controller.start();
  settled(controller, 1);
  ASSERT_TRUE(controller.report().has_value())
      << (controller.error() ? describe(*controller.error()).toStdString() : "");
  EXPECT_EQ(controller.preset(), TimeframePreset::yearToDate);
  EXPECT_EQ(controller.comparison(), Comparison::previousYear);
  EXPECT_EQ(controller.range(), DateRange(dateOf(QDate(today_.year(), 1, 1)), dateOf(today_)));
  EXPECT_TRUE(controller.subtitle().contains(QString::fromUtf8("Comparaison\u202F: ")));

  QVariantMap content = controller.content(1200);
  const QVariantMap procedures = findCard(content, QStringLiteral("Interventions"));
  EXPECT_EQ(procedures.value("value").toString(), QStringLiteral("2"));
  EXPECT_EQ(procedures.value("trend").toString(),
            QString::fromUtf8("+100\u00A0% par rapport à la comparaison"));
  const QVariantMap volume = findCard(content, QStringLiteral("Interventions dans le temps"));
  qint64 drawn = 0;
  for (const QVariant& point : volume.value("points").toList())
    drawn += fields(point).value("count").toLongLong();
  EXPECT_EQ(drawn, 2);
  EXPECT_TRUE(volume.value("comparison").toBool());

  // A click on the laboratory narrows every figure to it; its
  // unrecorded row then gives the other one.
  QVariantMap labs = findCard(content, QStringLiteral("Laboratoires"));
  const QVariantList items = labs.value("items").toList();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(fields(items[0]).value("label").toString(), QStringLiteral("Zimmer"));
  EXPECT_EQ(fields(items[1]).value("label").toString(), QString::fromUtf8("Non renseigné"));
  controller.toggleFilterValue(fields(items[0]).value("filter"));
  EXPECT_EQ(fields(controller.filterChips().at(0)).value("label").toString(),
            QString::fromUtf8("Laboratoire\u202F: Zimmer"));
  settled(controller, 2);
  EXPECT_EQ(controller.report()->procedures().value(), 1);
  EXPECT_EQ(*controller.report()->overFees().previous(), 0);
  controller.toggleFilterValue(fields(items[1]).value("filter"));
  settled(controller, 3);
  ASSERT_EQ(controller.filters().size(), 1u) << "the same dimension is replaced";
  EXPECT_EQ(controller.report()->procedures().value(), 1);
  EXPECT_EQ(controller.report()->overFees().value(), 0);
  controller.clearFilters();
  settled(controller, 4);
  EXPECT_EQ(controller.report()->procedures().value(), 2);

  // Without comparison: the period alone, one legend entry, one series.
  controller.setComparison(Comparison::none);
  settled(controller, 5);
  EXPECT_FALSE(controller.subtitle().contains(QStringLiteral("Comparaison")));
  const QVariantMap alone =
      findCard(controller.content(1200), QStringLiteral("Interventions dans le temps"));
  EXPECT_FALSE(alone.value("comparison").toBool());
  EXPECT_EQ(alone.value("legend").toList().size(), 1);
}

TEST_F(AnalyticsCoreTest, ASavedProfileAsksAgainAndPricesTheFinanceTab) {
  seed();
  billing::BillingProfileStore store(
      std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_));
  // The store's own first refresh notifies too; the count starts after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.profile().has_value(); }, 30000));
  AnalyticsController controller(procedures_, &store);
  controller.start();
  settled(controller, 1);
  ASSERT_TRUE(controller.report().has_value());
  EXPECT_FALSE(controller.report()->finance().profileSet());
  controller.selectSection(AnalyticsSection::finance);
  EXPECT_EQ(findCard(controller.content(1200), QStringLiteral("Honoraires")).value("value"),
            QString::fromUtf8("—"));
  const quint64 before = controller.requests();
  const auto saved = await(store.save(
      BillingProfile(Specialty::anesthesia, ConventionSector::one, PracticeOption::none)));
  ASSERT_TRUE(saved) << describe(saved.error()).toStdString();
  settled(controller, before + 1);
  EXPECT_EQ(controller.requests(), before + 1) << "one new request";
  EXPECT_TRUE(controller.report()->finance().profileSet());
  EXPECT_NE(findCard(controller.content(1200), QStringLiteral("Honoraires")).value("value"),
            QString::fromUtf8("—"));
}

TEST_F(AnalyticsCoreTest, ALockedVaultFailsTheFirstRequestButNotALaterOne) {
  seed();
  {
    AnalyticsController controller(procedures_, nullptr);
    controller.start();
    settled(controller, 1);
    ASSERT_TRUE(controller.report().has_value());
    ASSERT_TRUE(lock());
    controller.reload();
    settled(controller, 2);
    EXPECT_TRUE(controller.error().has_value());
    EXPECT_EQ(controller.report()->procedures().value(), 2) << "the dashboard stays";
  }
  AnalyticsController controller(procedures_, nullptr);
  controller.start();
  QTest::qWait(300);
  // The locked core refuses even the preset's range: its text shows
  // instead of a spinner that never ends.
  EXPECT_FALSE(controller.report().has_value());
  EXPECT_EQ(controller.requests(), 0u);
  EXPECT_FALSE(controller.loading());
  EXPECT_EQ(controller.errorText(),
            errors::errorMessage(
                CoreError(CoreErrorCode::locked, std::nullopt, std::nullopt, QString())));
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
