// The accounting page's labels, ledger widths and controller, the
// controller on fake repositories whose answers the test releases in the
// order it chooses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_labels.h"
#include "client/modules/procedure_log/presentation/accounting/accounting_view_model.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_columns.h"
#include "client/modules/procedure_log/presentation/accounting/ledger_rows.h"
#include "client/modules/procedure_log/presentation/accounting/tests/fake_procedure_log.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::accounting {
namespace {

using namespace bridge;
using testing::failed;
using testing::HeldCalls;
using testing::T;

CalendarDate day(int y, int m, int d) { return CalendarDate(y, m, d); }
DateRange range(CalendarDate a, CalendarDate b) { return DateRange(a, b); }

// Only the number of procedures is set, which is enough to tell one answer from another and to
// decide whether an export is allowed.
AccountingTotals totals(quint32 procedures) {
  return AccountingTotals(procedures, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// A report without groups for the controller's tests, which recognise it by `procedures`: after
// answers of 9 and 5, the count shows which one was kept.
AccountingReport report(const DateRange& r, quint32 procedures) {
  return AccountingReport(r, AccountingGrouping::month, true, totals(procedures), 1000, 1000,
                          AccountingReceipts(0, 0, 0, 0, 0, 0), makeList<AccountingGroup>({}));
}

// January with one procedure to bill and to collect, at a redevance of
// `rate` basis points, with a billing profile or without one.
AccountingReport januaryReport(bool profileSet, quint16 rate) {
  const DateRange january = range(day(2025, 1, 1), day(2025, 1, 31));
  // The amounts are fixed, not computed from `rate`: a total of 5000 + 10000 = 15000, a redevance
  // of 1500, a net of 13500, nothing received and so 15000 left to collect. With a rate of 0 the
  // 1500 is still there, so a recap without redevance columns must have followed the rate and not
  // the amount.
  const AccountingTotals t(1, 5000, 10000, 15000, 1500, 13500, 0, 15000, 1, 1, 0);
  const AccountingRow row(QStringLiteral("p1"), day(2025, 1, 10), QStringLiteral("Dupont"),
                          QStringLiteral("Anne"), 5000, 10000, 15000, rate, 1500, 13500, 0, 15000,
                          PaymentStatus::unpaid, true, false);
  // The only group repeats the report's totals, so the recap has two lines, January and the total.
  return AccountingReport(
      january, AccountingGrouping::month, profileSet, t, rate, rate,
      AccountingReceipts(0, 0, 0, 0, 0, 0),
      makeList<AccountingGroup>({AccountingGroup(january.start(), january.end(), t, rate, rate,
                                                 makeList<AccountingRow>({row}))}));
}

// Holds report and export calls in separate queues, each numbered from 0 in the order the calls
// came in. The tests answer by that number, or answer the last call.
class FakeAccounting : public repositories::AccountingRepository {
 public:
  HeldCalls<Result<AccountingReport>, AccountingRequest> reports;
  HeldCalls<Result<ByteList>, AccountingExportRequest> exports;

  QFuture<Result<AccountingReport>> report(const AccountingRequest& request) override {
    return reports.take(request);
  }
  // Drops the labels and records the request alone; the labels have their own test below.
  QFuture<Result<ByteList>> exportFile(const AccountingExportLabels&,
                                       const AccountingExportRequest& request) override {
    return exports.take(request);
  }
};

// Stands for the step that saves the file. The tests answer true for a saved file, false for a
// cancelled dialog and an error for a failed write.
class FakeExporter : public files::FileExporter {
 public:
  HeldCalls<files::FileResult<bool>, files::ExportFile> saves;
  QFuture<files::FileResult<bool>> exportFile(const files::ExportFile& file) override {
    return saves.take(file);
  }
};

TEST(AccountingLabels, FileNamesPadMonthsAndDays) {
  const DateRange year = range(day(2025, 1, 1), day(2025, 12, 31));
  EXPECT_EQ(accountingExportFileName(AccountingExportKind::workbook, year),
            "comptabilite_2025-01-01_2025-12-31.xlsx");
  EXPECT_EQ(accountingExportFileName(AccountingExportKind::summaryCsv, year),
            "comptabilite-recapitulatif_2025-01-01_2025-12-31.csv");
  EXPECT_EQ(accountingExportFileName(AccountingExportKind::detailCsv,
                                     range(day(2025, 1, 1), day(2025, 3, 31))),
            "comptabilite-detail_2025-01-01_2025-03-31.csv");
  // A year below 1000 is padded too: 987 becomes 0987, so the dates in a file name always have the
  // same width.
  EXPECT_EQ(accountingExportFileName(AccountingExportKind::detailCsv,
                                     range(day(987, 2, 5), day(2025, 4, 30))),
            "comptabilite-detail_0987-02-05_2025-04-30.csv");
}

TEST(AccountingLabels, EachKindSendsItsFormatAndContents) {
  // Each line gives what a menu entry must send: its format, whether the summary and the detail go
  // in, and the type of the file. The workbook alone carries both parts.
  struct Case {
    AccountingExportKind kind;
    ExportFormat format;
    bool summary, detail;
    const char* mime;
  } cases[] = {
      {AccountingExportKind::workbook, ExportFormat::xlsx, true, true,
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {AccountingExportKind::summaryCsv, ExportFormat::csv, true, false, "text/csv"},
      {AccountingExportKind::detailCsv, ExportFormat::csv, false, true, "text/csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exportFormatOf(c.kind), c.format);
    EXPECT_EQ(contentsOf(c.kind), AccountingContents(c.summary, c.detail));
    // The type is looked up from the file's kind, not from the menu entry, so both conversions are
    // checked in one go.
    EXPECT_EQ(mimeTypeOf(exportKindOf(c.kind)), c.mime);
  }
}

TEST(AccountingLabels, ExportLabelsNameEveryColumn) {
  const AccountingExportLabels labels = accountingExportLabels();
  EXPECT_EQ(labels.summary().title(), "Récapitulatif");
  // The size is asserted before the headers are read by position, so a shortened list fails here
  // and not on a read past its end. The same goes for the 13 of the detail.
  ASSERT_EQ(labels.summary().headers()->size(), 11u);
  EXPECT_EQ(labels.summary().headers()->front(), "Début");
  EXPECT_EQ(labels.summary().headers()->back(), "À encaisser");
  EXPECT_EQ(labels.detail().title(), "Détail");
  ASSERT_EQ(labels.detail().headers()->size(), 13u);
  // The apostrophe is the typographic one, U+2019; a plain one would not compare equal.
  EXPECT_EQ(labels.detail().headers()->at(0), T(u"Date de l\u2019intervention"));
  EXPECT_EQ(labels.detail().headers()->at(3), T(u"Dépassement d\u2019honoraires"));
  EXPECT_EQ(labels.detail().headers()->at(9), "Facturation");
  EXPECT_EQ(labels.detail().headers()->back(), "Paiement");
  EXPECT_EQ(labels.pendingLabel(), "À compléter");
  // The order of this list matters, as the labels carry no key: unpaid, partial, paid.
  EXPECT_EQ(*labels.paymentStatusLabels(), (std::vector<QString>{"Non payé", "Partiel", "Payé"}));
  EXPECT_EQ(labels.decimalSeparator(), ",");
  EXPECT_EQ(labels.dateFormat(), "dd/mm/yyyy");
}

// The flag adds the redevance columns, which take the same width in both tables: 1096 - 768 and
// 1088 - 760 are both 328. Changing the width of one of them moves these sums.
TEST(LedgerColumns, TablesStartAtTheirMinimumWidths) {
  EXPECT_EQ(LedgerColumns::recap(true).minWidth(), 1096);
  EXPECT_EQ(LedgerColumns::recap(false).minWidth(), 768);
  EXPECT_EQ(LedgerColumns::detail(true).minWidth(), 1088);
  EXPECT_EQ(LedgerColumns::detail(false).minWidth(), 760);
  EXPECT_EQ(LedgerColumns::recap(true).columns().size(), 9u);
  EXPECT_EQ(LedgerColumns::detail(false).columns().at(2).label, "Dépassement");
}

// The recap's table lays each line's cells under the columns by their
// place: one cell per column on every line, whether the redevance columns
// are there or not, the figures that need a billing profile a muted "—"
// without one, and the total line strong; each period's card lists the
// totals.
TEST(AccountingRecap, EveryLineHasACellPerColumnAndTheCardsTheirTotals) {
  // `columns` counts the cells expected on every line of the table, `cardLines` the amounts listed
  // on a period's card.
  struct Case {
    bool profile;
    quint16 rate;
    qsizetype columns;
    qsizetype cardLines;
  };
  // All four pairs of profile and rate, because the two act apart: the rate alone decides whether
  // the redevance columns are there (9 or 6), the profile alone whether the figures are muted.
  for (const Case c : {Case{true, 1000, 9, 7}, Case{true, 0, 6, 5}, Case{false, 1000, 9, 7},
                       Case{false, 0, 6, 5}}) {
    SCOPED_TRACE(::testing::Message() << "profile " << c.profile << ", rate " << c.rate);
    const AccountingRecap recap = recapOf(januaryReport(c.profile, c.rate));
    const QVariantList& columns = recap.columns;
    ASSERT_EQ(columns.size(), c.columns);
    const QVariantList& rows = recap.rows;
    // One line for January and one for the total, which comes last.
    ASSERT_EQ(rows.size(), 2);
    for (int r = 0; r < rows.size(); ++r) {
      const auto row = rows[r].value<RecapRow>();
      EXPECT_EQ(row.total, r == 1);
      ASSERT_EQ(row.cells.size(), c.columns);
      for (int i = 0; i < c.columns; ++i) {
        const auto column = columns[i].value<LedgerColumnView>();
        const auto cell = row.cells[i].value<LedgerCell>();
        SCOPED_TRACE(column.label.toStdString());
        // The first three columns and "Taux" can be filled in without a billing profile; every
        // other column depends on one.
        const bool derived = i > 2 && column.label != QStringLiteral("Taux");
        EXPECT_EQ(cell.muted, derived && !c.profile);
        // Compares two truths, so it fails both for a muted cell that shows a figure and for a
        // dash in a cell that isn't muted.
        EXPECT_EQ(cell.text == QStringLiteral("—"), cell.muted);
        EXPECT_EQ(cell.strong, row.total);
      }
    }
    const QVariantList& cards = recap.cards;
    ASSERT_EQ(cards.size(), 1);
    const auto card = cards[0].value<RecapPeriodCard>();
    EXPECT_EQ(card.subtitle, QStringLiteral("1 intervention"));
    ASSERT_EQ(card.lines.size(), c.cardLines);
    // The last line is the same with and without the redevance lines, so those are dropped from
    // above it.
    EXPECT_EQ(card.lines.back().value<AccountingAmountLine>().label,
              QStringLiteral("Reste à encaisser"));
  }
}

// The notices' buttons: the page opens the profile's dialog for the
// target "profile" and goes to any other target as a route.
TEST(AccountingNotices, TheProfileComesFirstAndEachNoticeCarriesItsTargets) {
  // Reduces the notices to the targets of their buttons, one inner list per notice, keeping the
  // order of both. Comparing the result checks the number of notices, their order and their
  // buttons together.
  const auto targetsOf = [](const QVariantList& notices) {
    std::vector<QStringList> out;
    for (const QVariant& notice : notices) {
      QStringList targets;
      for (const QVariant& action : notice.value<AccountingNotice>().actions)
        targets << action.value<AccountingNoticeAction>().target;
      out.push_back(targets);
    }
    return out;
  };
  // The January report has one procedure to bill and one to collect, hence the second and the
  // third notice. The third has two buttons, so its list has two targets.
  EXPECT_EQ(
      targetsOf(noticesOf(januaryReport(false, 1000))),
      (std::vector<QStringList>{{"profile"},
                                {"/procedures?filter=pending-billing"},
                                {"/procedures?filter=pending-payment", "/procedures/collection"}}));
  // With a profile only the first notice goes; the others keep their order and their targets.
  EXPECT_EQ(
      targetsOf(noticesOf(januaryReport(true, 1000))),
      (std::vector<QStringList>{{"/procedures?filter=pending-billing"},
                                {"/procedures?filter=pending-payment", "/procedures/collection"}}));
}

// Tests the controller alone, without a page. The fakes belong to the fixture and outlive the
// controller, which each test holds in a local variable.
class AccountingControllerTest : public ::testing::Test {
 protected:
  // Leaves the controller waiting for its preset's dates, for the tests that answer that call
  // themselves or not at all.
  std::unique_ptr<AccountingController> open() {
    auto controller =
        std::make_unique<AccountingController>(accounting_, procedures_, nullptr, exporter_);
    // Connected after the construction, so whatever the controller emits while it is being built
    // is not counted.
    QObject::connect(controller.get(), &AccountingController::changed, [this] { ++notified_; });
    return controller;
  }
  // Opens the page and lets its first load answer with `procedures`.
  std::unique_ptr<AccountingController> opened(quint32 procedures) {
    auto controller = open();
    procedures_->timeframes.answerLast(kYear);
    accounting_->reports.answerLast(report(kYear, procedures));
    return controller;
  }

  // Given by the fake as the answer for the preset's dates. The controller asks for them and
  // doesn't work them out, so these tests don't depend on today's date.
  const DateRange kYear = range(day(2025, 1, 1), day(2025, 4, 30));
  std::shared_ptr<FakeAccounting> accounting_ = std::make_shared<FakeAccounting>();
  std::shared_ptr<testing::FakeProcedureLog> procedures_ =
      std::make_shared<testing::FakeProcedureLog>();
  std::shared_ptr<FakeExporter> exporter_ = std::make_shared<FakeExporter>();
  int notified_ = 0;
};

TEST_F(AccountingControllerTest, OpensOnTheYearToDateByMonthOnTheRecap) {
  auto controller = open();
  // Loading covers both calls: it is true before the dates are known and stays true until the
  // report has arrived.
  EXPECT_TRUE(controller->loading());
  ASSERT_EQ(procedures_->timeframes.count(), 1u);
  EXPECT_EQ(procedures_->timeframes.argument(0), TimeframePreset::yearToDate);
  EXPECT_EQ(controller->presetIndex(), int(TimeframePreset::yearToDate));
  procedures_->timeframes.answer(0, kYear);
  // The report is asked for only now, with the dates just received.
  ASSERT_EQ(accounting_->reports.count(), 1u);
  EXPECT_EQ(accounting_->reports.argument(0), AccountingRequest(kYear, AccountingGrouping::month));
  EXPECT_TRUE(controller->loading());
  accounting_->reports.answer(0, report(kYear, 3));
  EXPECT_FALSE(controller->loading());
  ASSERT_TRUE(controller->report());
  EXPECT_EQ(controller->tab(), AccountingTab::recap);
  EXPECT_EQ(controller->start(), QDate(2025, 1, 1));
}

TEST_F(AccountingControllerTest, OnlyTheLastPresetChosenIsApplied) {
  auto controller = open();
  // Sends a second request for dates while the first is still open, so the calls are numbered 0
  // for the opening preset and 1 for this one.
  controller->selectPreset(TimeframePreset::lastYear);
  const DateRange lastYear = range(day(2024, 1, 1), day(2024, 12, 31));
  // The first preset's dates arrive after the second was chosen: dropped,
  // whichever answers first.
  procedures_->timeframes.answer(1, lastYear);
  procedures_->timeframes.answer(0, kYear);
  // A single request means that the late dates did not just lose on screen: they caused no load at
  // all.
  ASSERT_EQ(accounting_->reports.count(), 1u);
  EXPECT_EQ(accounting_->reports.argument(0).range(), lastYear);
  EXPECT_EQ(controller->start(), QDate(2024, 1, 1));
}

TEST_F(AccountingControllerTest, OnlyAChangedGroupingReloadsAndTheTabNever) {
  auto controller = opened(2);
  // The controller already groups by month, so this changes nothing. An empty choice, on the next
  // line, is ignored rather than taken as a reset.
  controller->setGrouping(AccountingGrouping::month);
  controller->setGrouping(std::nullopt);
  controller->setTab(AccountingTab::detail);
  controller->setTab(std::nullopt);
  // Still the one request made on opening. The tab chooses between two views of the same report
  // and needs no load.
  EXPECT_EQ(accounting_->reports.count(), 1u);
  EXPECT_EQ(controller->tab(), AccountingTab::detail);
  controller->setGrouping(AccountingGrouping::week);
  ASSERT_EQ(accounting_->reports.count(), 2u);
  EXPECT_EQ(accounting_->reports.argument(1).grouping(), AccountingGrouping::week);
  // The report shown stays on screen while the new one loads.
  EXPECT_FALSE(controller->loading());
}

// A choice tells what it changed, and only that: the tab alone, the same
// tab nothing, a grouping the grouping while the shown report stays.
TEST_F(AccountingControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  auto controller = opened(2);
  tavrel::testing::NotifiedProperties notifications(controller.get());
  // Taking the names also clears them, so each check sees only what changed since the one before.
  const auto notified = [&] { return notifications.take(); };
  controller->setTab(AccountingTab::detail);
  EXPECT_EQ(notified(), "tab");
  controller->setTab(AccountingTab::detail);
  EXPECT_EQ(notified(), "");
  controller->setGrouping(AccountingGrouping::week);
  // The new report has been asked for but not answered. `loading` isn't among the names, because
  // it stays false as long as a report is shown.
  EXPECT_EQ(notified(), "grouping");
}

// Rows equal to those shown are not news: a tab change, then the same
// report again (as after a remote change that changed nothing), leave the
// recap, the cards and the notices with their actions as they are laid out.
TEST_F(AccountingControllerTest, AnEqualReportNotifiesNothingOfTheReport) {
  // Opened by hand and not through `opened`, whose report has no groups: this test needs one with
  // rows and notices.
  auto controller = open();
  procedures_->timeframes.answerLast(kYear);
  accounting_->reports.answerLast(januaryReport(false, 1000));
  ASSERT_EQ(controller->notices().size(), 3);
  tavrel::testing::NotifiedProperties notifications(controller.get());
  controller->setTab(AccountingTab::detail);
  EXPECT_EQ(notifications.take(), "tab");
  controller->reload();
  // Built anew, so it equals the first report by value without being the same object.
  accounting_->reports.answerLast(januaryReport(false, 1000));
  EXPECT_EQ(notifications.take(), "");
}

TEST_F(AccountingControllerTest, AFailedLoadKeepsTheLastReport) {
  auto controller = open();
  procedures_->timeframes.answer(0, kYear);
  // The first load fails with nothing to fall back on: the error shows, there is no report, and
  // the loading has ended all the same.
  accounting_->reports.answer(0, failed<AccountingReport>(CoreErrorCode::locked));
  EXPECT_FALSE(controller->loading());
  EXPECT_FALSE(controller->hasReport());
  EXPECT_TRUE(controller->error());
  controller->reload();
  accounting_->reports.answer(1, report(kYear, 4));
  // A load that succeeds clears the error of the one before.
  EXPECT_FALSE(controller->error());
  controller->reload();
  accounting_->reports.answer(2, failed<AccountingReport>(CoreErrorCode::locked));
  ASSERT_TRUE(controller->report());
  // After a later failure the report and the error stand side by side: the 4 procedures remain and
  // the error says that they were not refreshed.
  EXPECT_EQ(controller->report()->totals().procedures(), 4u);
  EXPECT_TRUE(controller->error());
}

TEST_F(AccountingControllerTest, AnOlderAnswerNeverReplacesANewerOne) {
  auto controller = opened(1);
  controller->reload();
  controller->reload();
  // Call 0 was answered on opening, and the two reloads are calls 1 and 2. The newer one is
  // answered first, so the 5 arrives last and must be dropped although it is the latest to arrive.
  accounting_->reports.answer(2, report(kYear, 9));
  accounting_->reports.answer(1, report(kYear, 5));
  EXPECT_EQ(controller->report()->totals().procedures(), 9u);
}

TEST_F(AccountingControllerTest, AnEndBeforeTheStartClearsTheReportAndAsksNothing) {
  auto controller = opened(1);
  // The period starts on 1 January 2025, so this end falls a month before it.
  controller->setEnd(QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
  EXPECT_TRUE(controller->periodInvalid());
  // Unlike after a failed load, the old report isn't kept: it would stand under dates it doesn't
  // belong to.
  EXPECT_FALSE(controller->hasReport());
  EXPECT_FALSE(controller->error());
  EXPECT_FALSE(controller->loading());
  // The one request is from the opening; an invalid period is never sent.
  EXPECT_EQ(accounting_->reports.count(), 1u);
  // No preset matches dates set by hand, which the index shows as -1.
  EXPECT_EQ(controller->presetIndex(), -1);
}

TEST_F(AccountingControllerTest, ARemoteChangeReloads) {
  auto controller = opened(1);
  EXPECT_EQ(procedures_->subscriptions, 1);
  // The second request comes without any call on the controller; its subscription alone triggers
  // it.
  procedures_->firePeerChange();
  EXPECT_EQ(accounting_->reports.count(), 2u);
}

TEST_F(AccountingControllerTest, ExportsAreRefusedWithoutProceduresOrWhileOneRuns) {
  {
    // Scoped so that this controller is gone before the next one opens on the same fakes. As it
    // never reaches the repository, the first export below is call 0.
    auto empty = opened(0);
    auto refused = empty->exportFile(AccountingExportKind::workbook);
    // Checked before the result is read, since reading the result of an unfinished future would
    // block the test for good.
    ASSERT_TRUE(refused.isFinished());
    // A refusal is the value false, not an error, so it gives no failure to report.
    EXPECT_EQ(*refused.result(), false);
    EXPECT_EQ(accounting_->exports.count(), 0u);
  }
  auto controller = opened(2);
  auto first = controller->exportFile(AccountingExportKind::detailCsv);
  EXPECT_TRUE(controller->exporting());
  EXPECT_FALSE(controller->canExport());
  // Refused while the first is still running, even though it is of another kind. It is neither
  // queued nor put in the place of the first.
  auto second = controller->exportFile(AccountingExportKind::workbook);
  ASSERT_TRUE(second.isFinished());
  EXPECT_EQ(*second.result(), false);
  ASSERT_EQ(accounting_->exports.count(), 1u);
  const AccountingExportRequest sent = accounting_->exports.argument(0);
  // The detail as CSV, over the period and the grouping shown: the entry of the menu sets the
  // format and the contents, the page the rest.
  EXPECT_EQ(sent, AccountingExportRequest(kYear, AccountingGrouping::month, ExportFormat::csv,
                                          AccountingContents(false, true)));

  // The bytes pass on to the exporter unchanged, under a name made from the kind of export and the
  // period.
  accounting_->exports.answer(0, makeBytes("a;b"));
  ASSERT_EQ(exporter_->saves.count(), 1u);
  const files::ExportFile file = exporter_->saves.argument(0);
  EXPECT_EQ(file.fileName, "comptabilite-detail_2025-01-01_2025-04-30.csv");
  EXPECT_EQ(file.bytes, "a;b");
  EXPECT_EQ(file.extension, "csv");
  EXPECT_EQ(file.mimeType, "text/csv");
  // Having the bytes isn't the end of it: the export runs until the file is saved, and others stay
  // refused until then.
  EXPECT_TRUE(controller->exporting());
  exporter_->saves.answer(0, true);
  ASSERT_TRUE(first.isFinished());
  EXPECT_EQ(*first.result(), true);
  EXPECT_FALSE(controller->exporting());
}

// Three exports in a row on one controller. Each can start only because the one before has reset
// `exporting`, whichever way it ended.
TEST_F(AccountingControllerTest, EveryEndOfAnExportResetsExporting) {
  auto controller = opened(2);
  // Cancelled in the dialog: false, no failure.
  auto cancelled = controller->exportFile(AccountingExportKind::workbook);
  accounting_->exports.answer(0, makeBytes("PK"));
  exporter_->saves.answer(0, false);
  EXPECT_EQ(*cancelled.result(), false);
  EXPECT_FALSE(controller->exporting());

  // Refused by the core: its own text, and no dialog.
  auto refused = controller->exportFile(AccountingExportKind::workbook);
  accounting_->exports.answer(1, failed<ByteList>(CoreErrorCode::locked));
  ASSERT_FALSE(refused.result());
  // Still the one save from the cancelled export: after a refusal there are no bytes to offer.
  EXPECT_EQ(exporter_->saves.count(), 1u);
  EXPECT_FALSE(controller->exporting());
  const QString lockedText = errors::errorMessage(testing::coreError(CoreErrorCode::locked));
  // An error from the core keeps the message it has everywhere else in the client.
  EXPECT_EQ(exportFailureMessage(refused.result().error()), lockedText);

  // The write failed: the generic export text.
  auto unwritten = controller->exportFile(AccountingExportKind::summaryCsv);
  // The two queues have drifted apart by now: this is the third export, number 2, but only the
  // second save, number 1, since the refused one never got that far.
  accounting_->exports.answer(2, makeBytes("x"));
  exporter_->saves.answer(1, tavrel::make_unexpected(files::FileError(files::FileFailure{"ro"})));
  ASSERT_FALSE(unwritten.result());
  EXPECT_EQ(exportFailureMessage(unwritten.result().error()), T(u"L\u2019export a échoué."));
  EXPECT_FALSE(controller->exporting());
}

TEST_F(AccountingControllerTest, AfterDisposeLateAnswersTouchNothing) {
  auto controller = opened(1);
  controller->reload();
  procedures_->firePeerChange();
  // Read and not written as a number: what counts is that it doesn't grow after `dispose`, however
  // many loads the two triggers above caused.
  const std::size_t asked = accounting_->reports.count();
  controller->dispose();
  // Taken after `dispose`, so a notification sent by `dispose` itself would not count.
  const int before = notified_;
  // Answers the newest request, the one a live controller would have applied, so only `dispose`
  // can be the reason it is ignored.
  accounting_->reports.answerLast(report(kYear, 7));
  procedures_->firePeerChange();
  EXPECT_EQ(accounting_->reports.count(), asked);
  EXPECT_EQ(notified_, before);
  // The report from the opening can still be read after `dispose`; the 7 never replaced it.
  EXPECT_EQ(controller->report()->totals().procedures(), 1u);
}

}  // namespace
}  // namespace tavrel::client::accounting

// A core application is enough, since these tests create no window. It has to exist before the
// controllers, which are Qt objects.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
