// The accounting page's controller on the real core over the four months of
// the accounting log (E1 to E5), on 2025-04-30: it opens on the year to date
// by month with the log's groups and totals, groups again by year, narrows
// to a custom period and refuses an end before the start; an export goes
// through the system's save dialog (in its test mode) under its proposed
// name, a cancel writes nothing and a failed write ends the export. Each case runs in a process of
// its own under a fixed date.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "client/foundation/files/file_dialogs.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"
#include "runner/services/file_dialog_service.h"
#include "seeded_core.h"

namespace tavrel::client::accounting {
namespace {

using namespace bridge;

class AccountingCoreTest : public ::testing::Test {
 protected:
  // Opens the seeded core once, before any fixture is built; an empty string means success.
  static void SetUpTestSuite() {
    const QString failure = testing::openSeededCore(QStringLiteral("accounting"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // Gives a controller that has finished its first load, which construction starts. It has no
  // billing profile store (the null argument), so a case that needs one builds its own controller.
  std::unique_ptr<AccountingController> open() {
    auto controller = std::make_unique<AccountingController>(
        std::make_shared<repositories::CoreAccountingRepository>(), procedures_, nullptr,
        exporter_);
    settle(*controller);
    return controller;
  }

  // Runs the event loop until neither a load nor an export is under way, for 30 seconds at most.
  // An idle controller passes at once, so where a reload may not have begun yet, a case waits for
  // the expected report instead.
  static void settle(const AccountingController& controller) {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !controller.loading() && !controller.exporting(); }, 30000));
  }

  // The start day of each group in the report's order, so one comparison checks the order and the
  // periods left out.
  static QStringList groupStarts(const AccountingReport& report) {
    QStringList starts;
    for (const AccountingGroup& group : *report.groups())
      starts << QDate(group.start().year(), int(group.start().month()), int(group.start().day()))
                    .toString(Qt::ISODate);
    return starts;
  }

  // Declaration order matters from here on: procedures_ is built from monitor_ and changes_, and
  // exporter_ keeps to the address of dialogs_, which therefore comes before it and is destroyed
  // after it.
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  runner::services::FileDialogService dialogs_{nullptr};
  std::shared_ptr<files::PlatformFileExporter> exporter_ =
      std::make_shared<files::PlatformFileExporter>(
          std::make_shared<files::PlatformFileDialogs>(&dialogs_));
};

TEST_F(AccountingCoreTest, TheYearToDateByMonthThenByYear) {
  auto controller = open();
  ASSERT_TRUE(controller->report()) << controller->errorText().toStdString();
  EXPECT_EQ(controller->presetIndex(), int(TimeframePreset::yearToDate));
  EXPECT_EQ(controller->start(), QDate(2025, 1, 1));
  EXPECT_EQ(controller->end(), QDate(2025, 4, 30));
  EXPECT_EQ(controller->grouping(), AccountingGrouping::month);
  EXPECT_EQ(controller->tab(), AccountingTab::recap);
  const AccountingReport& report = *controller->report();
  // February has nothing; E4 is deleted.
  EXPECT_EQ(groupStarts(report), (QStringList{"2025-01-01", "2025-03-01", "2025-04-01"}));
  // E1, E2, E3 and E5.
  EXPECT_EQ(report.totals().procedures(), 4u);
  // Net 140 + 151.75 + 30 (E2 and E3 either side of the redevance change).
  EXPECT_EQ(report.totals().net(), 32175);
  // Index 1 is March, since February has no group. Its 15175 cents are E3's 4375 and 10800 for E2.
  EXPECT_EQ(report.groups()->at(1).totals().net(), 15175);
  // Rates are in hundredths of a percent: 1000 is 10 % and 1250 is 12.5 %.
  EXPECT_EQ(report.minRedevanceRate(), 1000);
  EXPECT_EQ(report.maxRedevanceRate(), 1250);
  EXPECT_TRUE(controller->canExport());

  // Grouping only changes how the lines are gathered: the three months fall into one year and the
  // net stays at 32175.
  auto regrouped = controller->setGrouping(AccountingGrouping::year);
  ASSERT_TRUE(QTest::qWaitFor([&] { return regrouped.isFinished(); }, 30000));
  ASSERT_TRUE(controller->report());
  EXPECT_EQ(groupStarts(*controller->report()), (QStringList{"2025-01-01"}));
  EXPECT_EQ(controller->report()->totals().net(), 32175);
}

TEST_F(AccountingCoreTest, ACustomPeriodNarrowsAndAnEndBeforeTheStartAsksNothing) {
  auto controller = open();
  controller->chooseStart(QDate(2025, 3, 15));
  // Waits for a report that starts on the new day, because merely having a report could still mean
  // the previous one.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return controller->report() &&
               controller->report()->range().start() == CalendarDate(2025, 3, 15);
      },
      30000));
  // No preset matches a period chosen by hand.
  EXPECT_EQ(controller->presetIndex(), -1);
  // E3 alone: act B at 50.00 less 12.5 %.
  EXPECT_EQ(controller->report()->totals().procedures(), 2u);
  // E3 gives 5000 − 625 = 4375 cents, and the April procedure adds 3000. E2 falls before 15 March
  // and drops out.
  EXPECT_EQ(controller->report()->totals().net(), 4375 + 3000);

  // The end now precedes the start of 15 March. The earlier report must go too, or the page would
  // show and export figures for a period that is no longer selected.
  controller->chooseEnd(QDate(2025, 3, 1));
  settle(*controller);
  EXPECT_TRUE(controller->periodInvalid());
  EXPECT_FALSE(controller->report());
  EXPECT_FALSE(controller->canExport());
}

// "Modifier la redevance" set to 0 from the first day: the page asks again
// and its ledger and statement drop the rate, the redevance and the net.
TEST_F(AccountingCoreTest, ARedevanceOfZeroReloadsWithoutRateRedevanceOrNet) {
  // The store works on the same monitor_ and changes_ as procedures_. This case changes the seeded
  // data, so it counts on having a process of its own.
  auto store = std::make_shared<billing::BillingProfileStore>(
      std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->redevance().has_value(); }, 30000));
  AccountingController controller(std::make_shared<repositories::CoreAccountingRepository>(),
                                  procedures_, store, nullptr);
  settle(controller);
  ASSERT_TRUE(controller.report()) << controller.errorText().toStdString();
  // Makes sure there is a redevance to begin with, as its later absence would otherwise prove
  // nothing.
  ASSERT_EQ(controller.report()->maxRedevanceRate(), 1250);
  controller.setTab(AccountingTab::detail);
  // Gathers the ledger's column labels and the statement's line labels as they are at the moment
  // of the call, so it is called again after the reload.
  const auto labels = [&] {
    QStringList out;
    for (const QVariant& column : controller.entries()->columns())
      out << column.value<LedgerColumnView>().label;
    for (const QVariant& line : controller.statementLines())
      out << line.value<AccountingAmountLine>().label;
    return out;
  };
  EXPECT_TRUE(labels().contains(QStringLiteral("Net"), Qt::CaseInsensitive));

  // A rate of 0 with an empty list of later changes, so no redevance applies on any day.
  const auto saved = store->saveRedevance(RedevanceSchedule(0, makeList<RedevanceChange>({})));
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 30000));
  ASSERT_TRUE(saved.result()) << describe(saved.result().error()).toStdString();
  // The end of the save is not the end of the reload it sets off, so this waits for a report whose
  // highest rate is 0.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return controller.report() && controller.report()->maxRedevanceRate() == 0; }, 30000))
      << "a reload after the change";
  settle(controller);
  const QStringList after = labels();
  // Compares beginnings, because the redevance line's label is made with the rate text. "Total
  // net" needs its own entry since it does not begin with "Net", while a plain "Total" may stay.
  for (const char* gone : {"Taux", "Redevance", "Net", "Total net"}) {
    const QString word = QString::fromUtf8(gone);
    EXPECT_FALSE(std::any_of(
        after.begin(), after.end(),
        [&](const QString& label) { return label.startsWith(word, Qt::CaseInsensitive); }))
        << gone << " in " << after.join(", ").toStdString();
  }
}

TEST_F(AccountingCoreTest, AnExportIsSavedUnderItsProposedNameAndACancelWritesNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  auto controller = open();
  ASSERT_TRUE(controller->canExport());

  dialogs_.setTestAnswers({QStringLiteral("cancel")});
  auto cancelled = controller->exportFile(AccountingExportKind::workbook);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isFinished(); }, 30000));
  // The result has two levels: the outer one says whether the export failed, the inner one whether
  // a file was saved. A cancel is therefore a success holding false.
  ASSERT_TRUE(cancelled.result());
  EXPECT_FALSE(*cancelled.result());
  EXPECT_FALSE(controller->exporting());

  for (const auto& [kind, name] :
       {std::pair{AccountingExportKind::workbook, "comptabilite_2025-01-01_2025-04-30.xlsx"},
        std::pair{AccountingExportKind::summaryCsv,
                  "comptabilite-recapitulatif_2025-01-01_2025-04-30.csv"},
        std::pair{AccountingExportKind::detailCsv,
                  "comptabilite-detail_2025-01-01_2025-04-30.csv"}}) {
    SCOPED_TRACE(name);
    // Answers the next dialog with a folder only, so the file name on disk is the one the
    // controller proposed.
    dialogs_.setTestAnswers({QVariantMap{{QStringLiteral("folder"), folder.path()}}});
    auto saved = controller->exportFile(kind);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 30000));
    ASSERT_TRUE(saved.result());
    EXPECT_TRUE(*saved.result());
    EXPECT_FALSE(controller->exporting());
    // QFileInfo gives size 0 for a missing file, so this checks both that the file exists under
    // that name and that it is not empty.
    EXPECT_GT(QFileInfo(QDir(folder.path()).filePath(QString::fromLatin1(name))).size(), 0);
  }
  // One file per kind and nothing else, so no temporary file is left behind either.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

// A folder the file cannot go into (a plain file stands in its place: even
// a superuser cannot write there).
TEST_F(AccountingCoreTest, AWriteThatCannotBeMadeFailsAndEndsTheExport) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString notAFolder = QDir(folder.path()).filePath(QStringLiteral("plain"));
  QFile plain(notAFolder);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // Opening and closing is enough to leave an empty file on disk, whose path is then given as the
  // folder.
  plain.close();
  auto controller = open();
  dialogs_.setTestAnswers({QVariantMap{{QStringLiteral("folder"), notAFolder}}});
  auto saved = controller->exportFile(AccountingExportKind::summaryCsv);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 30000));
  // A failed write is an error at the outer level, unlike the cancel above.
  EXPECT_FALSE(saved.result());
  EXPECT_FALSE(controller->exporting());
  // The plain file is still alone, so the failed export left no partial file beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain")});
}

}  // namespace
}  // namespace tavrel::client::accounting

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no application object, so it returns before one is created and works
  // without a display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // Lives until the tests have run, as the waits in them depend on its event handling.
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
