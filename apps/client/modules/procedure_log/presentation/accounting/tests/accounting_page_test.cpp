// The accounting page offscreen over a controller on fake repositories:
// what it shows for a report with and without a billing profile, as a
// table and as cards, and the frames of each state.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <functional>

#include "client/modules/procedure_log/presentation/accounting/accounting_controller.h"
#include "client/modules/procedure_log/presentation/accounting/tests/fake_procedure_log.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"

// Pulls the statically linked QML plugins into the binary. Nothing else in this file refers to
// them, so without these lines the linker could drop them and the page's imports would not
// resolve. The macro declares a symbol at global scope, so it has to stay outside the namespaces
// below.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::accounting {
namespace {

using namespace bridge;
using testing::HeldCalls;
using testing::T;

constexpr auto kPage = "presentation/accounting/AccountingPage.qml";

// Holds each report request until the test answers it, so the page can be built around a report
// chosen beforehand.
class FakeAccounting : public repositories::AccountingRepository {
 public:
  HeldCalls<Result<AccountingReport>, AccountingRequest> reports;
  QFuture<Result<AccountingReport>> report(const AccountingRequest& request) override {
    return reports.take(request);
  }
  QFuture<Result<ByteList>> exportFile(const AccountingExportLabels&,
                                       const AccountingExportRequest&) override {
    // Fails at once instead of being held: the tests here open the export menu but start no
    // export.
    return QtFuture::makeReadyFuture(testing::failed<ByteList>(CoreErrorCode::invalidInput));
  }
};

// Derives the total, the net and the rest to collect from their parts, so that a fixture can't
// contradict itself. For March below, 0 + 12000 gives a total of 12000, a net of 12000 - 1200 =
// 10800 and a rest of 12000 - 5000 = 7000.
AccountingTotals totals(quint32 n, qint64 overFee, qint64 ccam, qint64 redevance, qint64 received,
                        quint32 toCollect, quint32 pending) {
  const qint64 total = overFee + ccam;
  return AccountingTotals(n, overFee, ccam, total, redevance, total - redevance, received,
                          total - received, toCollect, pending, 0);
}

// An unset `overFee` counts as 0 in the total but is passed on unset, which is how a row without
// that amount differs from one with an amount of 0. The redevance is a tenth of `ccam`, matching
// the fixed rate of 1000, whatever rate the report around the row is given.
AccountingRow row(int month, const char* last, std::optional<qint64> overFee, qint64 ccam,
                  qint64 received, bool pending = false) {
  const qint64 total = overFee.value_or(0) + ccam;
  return AccountingRow("id", CalendarDate(2025, month, 10), last, "Jean", overFee, ccam, total,
                       1000, ccam / 10, total - ccam / 10, received, total - received,
                       PaymentStatus::partial, pending, false);
}

// Two months with entries, January and March, inside a range that runs to the end of April.
// `profile` and `rate` are only passed on: the amounts stay the same without a profile, so what
// disappears from the page then is the page's own doing.
AccountingReport report(bool profile, quint16 rate) {
  const CalendarDate start(2025, 1, 1), end(2025, 4, 30);
  std::vector<AccountingGroup> groups{
      AccountingGroup(CalendarDate(2025, 1, 1), CalendarDate(2025, 1, 31),
                      totals(1, 5000, 10000, 1000, 15000, 0, 0), rate, rate,
                      makeList<AccountingRow>({row(1, "Martin", 5000, 10000, 15000)})),
      AccountingGroup(CalendarDate(2025, 3, 1), CalendarDate(2025, 3, 31),
                      totals(2, 0, 12000, 1200, 5000, 1, 1), rate, rate,
                      makeList<AccountingRow>({row(3, "=Dupont", 0, 12000, 5000),
                                               row(3, "Durand", std::nullopt, 0, 0, true)}))};
  // These totals are the sums of the two groups and must be kept in step with them by hand: 10000
  // + 12000 = 22000 for `ccam`, 1000 + 1200 = 2200 for the redevance, 15000 + 5000 = 20000
  // received.
  return AccountingReport(DateRange(start, end), AccountingGrouping::month, profile,
                          totals(3, 5000, 22000, 2200, 20000, 1, 1), rate, rate,
                          AccountingReceipts(2, 20000, 5000, 15000, 0, 0), makeList(groups));
}

class AccountingPageTest : public ::testing::Test {
 protected:
  // Brings a controller to the state where `shown` is loaded. The order matters: the controller
  // first asks for the dates of its preset, and only their answer makes it ask for the report, so
  // there is no report request to answer before that.
  std::unique_ptr<AccountingController> opened(AccountingReport shown) {
    auto controller =
        std::make_unique<AccountingController>(accounting_, procedures_, nullptr, nullptr);
    // The range is read here, before the next line moves the report away.
    procedures_->timeframes.answerLast(shown.range());
    accounting_->reports.answerLast(std::move(shown));
    return controller;
  }

  // Shared with the controller, while the fixture keeps its own reference to answer the calls.
  std::shared_ptr<FakeAccounting> accounting_ = std::make_shared<FakeAccounting>();
  std::shared_ptr<testing::FakeProcedureLog> procedures_ =
      std::make_shared<testing::FakeProcedureLog>();
};

TEST_F(AccountingPageTest, TheRecapAndTheDetailAsTablesAndAsCardsFrames) {
  auto controller = opened(report(true, 1000));
  // Tall enough for the recap and the entries under the totals.
  testing::PageHost host(kPage, controller.get(), {1300, 1600});
  // Stops here with the QML errors when the page did not load, since the checks below need its
  // items.
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("accounting-recap-1300");
  EXPECT_TRUE(host.shows("Comptabilité"));
  EXPECT_TRUE(host.shows(T(u"Janvier 2025")));
  // The report's rest to collect is 27000 - 20000 = 7000 cents, shown as 70,00. The space before
  // the euro sign is a no-break one, and the comparison depends on it.
  EXPECT_TRUE(host.shows(T(u"1 intervention avec 70,00\u00A0€ à encaisser.")));
  EXPECT_TRUE(host.shows("Synthèse de la période"));
  controller->setTab(AccountingTab::detail);
  host.keepBoth("accounting-detail-1300");
  // The fixture's last name is "Martin"; the ledger shows it in capitals before the first name.
  EXPECT_TRUE(host.shows("MARTIN Jean"));
  // With the redevance columns the tables need 1096 (recap) and 1088 (detail), so they fit in 1300
  // but not in 800, where the cards take over.
  host.resize({800, 1800});
  host.keepBoth("accounting-detail-800");
  controller->setTab(AccountingTab::recap);
  host.keepBoth("accounting-recap-800");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

TEST_F(AccountingPageTest, WithoutAProfileTheProfileNoticeComesFirstFrames) {
  auto controller = opened(report(false, 0));
  testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("accounting-no-profile");
  const QStringList texts = host.texts();
  // Gives -1 for a text that isn't shown. That is why the profile notice is first checked to be at
  // 0 or more: a missing one would otherwise pass as coming before the other notice.
  const auto at = [&](const QString& text) { return texts.indexOf(text); };
  const int profile =
      at("Définissez votre profil de facturation pour calculer les montants CCAM, la redevance et "
         "le total net.");
  ASSERT_GE(profile, 0);
  EXPECT_LT(profile, at(T(u"1 intervention sans cotation ou sans dépassement renseigné. Les "
                          u"totaux sont provisoires.")));
  // The fixture still carries redevance amounts, so this holds because the page leaves them out,
  // not because there are none.
  EXPECT_FALSE(texts.contains("Redevance"));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

TEST_F(AccountingPageTest, AnEmptyPeriodFrames) {
  const AccountingReport full = report(true, 1000);
  // Keeps the range of the full report, which `opened` gives as the answer for the preset's dates,
  // and empties the rest.
  auto controller = opened(
      AccountingReport(full.range(), AccountingGrouping::month, true, totals(0, 0, 0, 0, 0, 0, 0),
                       0, 0, AccountingReceipts(0, 0, 0, 0, 0, 0), makeList<AccountingGroup>({})));
  testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("accounting-empty");
  EXPECT_TRUE(host.shows("Aucune intervention sur cette période"));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// "Exporter" opens the menu of the three files, in the order of their kinds,
// above the warning on the detail's patient names.
TEST_F(AccountingPageTest, TheExportMenuListsTheThreeFiles) {
  auto controller = opened(report(true, 1000));
  testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  QQuickItem* button = nullptr;
  // Searches depth first and stops at the first match. An item without a `label` property yields
  // an empty string and so never matches.
  const std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
    if (item->property("label").toString() == QStringLiteral("Exporter")) button = item;
    for (QQuickItem* child : item->childItems())
      if (!button) find(child);
  };
  find(host.page());
  ASSERT_NE(button, nullptr);
  // The click is sent to the window, so the button's centre is turned from its own coordinates
  // into those of the scene.
  const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
  QTest::mouseClick(&host.window(), Qt::LeftButton, {}, centre.toPoint());
  const QStringList entries{T(u"Excel (récapitulatif et détail)"), T(u"CSV du récapitulatif"),
                            T(u"CSV du détail")};
  // The menu need not be there right after the click, so this waits up to five seconds for its
  // last entry and prints the texts shown if it never comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.shows(entries.last()); }, 5000))
      << host.texts().join(u'|').toStdString();
  const QStringList texts = host.texts();
  const qsizetype first = texts.indexOf(entries[0]);
  ASSERT_GE(first, 0);
  // Comparing a slice of three checks the order as well as that nothing stands between the
  // entries.
  EXPECT_EQ(texts.mid(first, 3), entries);
  EXPECT_TRUE(
      host.shows(T(u"Le détail contient les noms des patients. Le fichier n’est pas chiffré : "
                   u"conservez-le en lieu sûr.")));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::accounting

// GoogleTest takes its own flags out of `argv` before Qt reads the rest. The application object
// must exist before a test creates a window and must outlive them all.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
