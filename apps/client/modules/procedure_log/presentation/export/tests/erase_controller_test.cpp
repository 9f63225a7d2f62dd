// The erase tab's controller on the real core: the inventory's hints, a
// choice that erases nothing, the confirmation's lines, the PIN errors that
// keep the dialog open, and an erase that empties the logbook and what the
// other controllers of the page then show.
#include "client/modules/procedure_log/presentation/export/erase_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "client/modules/procedure_log/presentation/export/erase_catalog_choice.h"
#include "client/modules/procedure_log/presentation/export/export_controller.h"
#include "data_page_fixture.h"

namespace tavrel::client::data_page {
namespace {

using bridge::CatalogKind;
using testing::wait;

QStringList textsOf(const QVariantList& lines) {
  QStringList out;
  for (const QVariant& line : lines) out << line.value<SummaryLine>().text;
  return out;
}

class EraseControllerTest : public testing::DataPageTest {
 protected:
  std::unique_ptr<EraseController> make() {
    auto c = std::make_unique<EraseController>(erasure_, vault_, procedureLog_(), StoreRefreshes{});
    c->start();
    (void)QTest::qWaitFor([&c] { return c->inventory() || c->loadFailure(); }, 30000);
    return c;
  }
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedureLog_() {
    if (!log_)
      log_ = std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
    return log_;
  }
  std::shared_ptr<repositories::CoreEraseRepository> erasure_ =
      std::make_shared<repositories::CoreEraseRepository>(changes_);
  std::shared_ptr<repositories::CoreProcedureLogRepository> log_;
};

TEST_F(EraseControllerTest, AnEmptyLogbookOffersNothing) {
  open(false);
  auto c = make();
  ASSERT_TRUE(c->inventory());
  EXPECT_EQ(c->property("proceduresHint").toString(), QStringLiteral("Aucune intervention"));
  EXPECT_EQ(c->property("templatesHint").toString(), QStringLiteral("Aucun modèle"));
  EXPECT_EQ(c->property("profileHint").toString(), QStringLiteral("Aucun profil défini"));
  EXPECT_FALSE(c->property("proceduresEnabled").toBool());
  EXPECT_FALSE(c->property("templatesEnabled").toBool());
  EXPECT_FALSE(c->property("profileEnabled").toBool());
  // A new vault may come with values of its own in some catalogs; every
  // empty one is disabled with its hint.
  const QVariantList catalogs = c->property("catalogs").toList();
  ASSERT_EQ(catalogs.size(), 6);
  int empty = 0;
  for (const QVariant& entry : catalogs) {
    const auto kind = entry.value<EraseCatalogChoice>();
    if (c->catalogCount(CatalogKind(kind.kind)) != 0) continue;
    ++empty;
    EXPECT_EQ(kind.hint, QStringLiteral("Aucune valeur"));
    EXPECT_FALSE(kind.enabled);
  }
  EXPECT_GT(empty, 0);
  EXPECT_FALSE(c->hasSelection());
}

// A choice tells the choice and the selection; the same inventory loaded
// again drops the choice with nothing to erase and tells nothing else.
TEST_F(EraseControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  open(false);
  auto c = make();
  testing::Notified notified(*c);
  c->setProcedures(true);
  EXPECT_EQ(notified.take(), "hasSelection procedures");
  for (const char* expected : {"hasSelection procedures", ""}) {
    const QFuture<void> loading = c->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 30000));
    EXPECT_EQ(notified.take(), expected);
  }
}

TEST_F(EraseControllerTest, ValuesStillInUseEraseNothingAndNoDialogOpens) {
  open(true);
  auto c = make();
  ASSERT_TRUE(c->inventory());
  EXPECT_EQ(c->property("proceduresHint").toString(),
            QStringLiteral("30 interventions, dont 1 déjà supprimée"));
  EXPECT_EQ(c->property("templatesHint").toString(), QStringLiteral("3 modèles"));
  EXPECT_TRUE(c->property("profileEnabled").toBool());

  // Both tags are used by kept procedures.
  c->setCatalog(CatalogKind::tag, true);
  QSignalSpy messages(c.get(), &EraseController::message);
  QSignalSpy confirmations(c.get(), &EraseController::confirmationRequested);
  c->startErase();
  EXPECT_TRUE(c->busy());
  ASSERT_TRUE(messages.wait(30000));
  EXPECT_EQ(messages.at(0).at(0).toString(),
            QStringLiteral("Rien à effacer\u202F: les valeurs choisies sont encore utilisées par "
                           "des interventions ou des modèles conservés."));
  EXPECT_EQ(confirmations.size(), 0);
  EXPECT_FALSE(c->busy());
  EXPECT_TRUE(c->catalogChosen(CatalogKind::tag)) << "the choice stays";
}

TEST_F(EraseControllerTest, AWrongPinStaysInsideAndTheRightOneEmptiesTheLogbook) {
  open(true);
  auto c = make();
  auto exports = std::make_unique<ExportController>(
      std::make_shared<repositories::CoreExportRepository>(), procedureLog_(), exporter_);
  exports->setStart(QDate(2025, 1, 1).startOfDay());
  exports->setEnd(QDate(2025, 3, 31).startOfDay());
  ASSERT_TRUE(QTest::qWaitFor([&] { return exports->preview().has_value(); }, 30000));

  const QJsonObject before = QJsonDocument::fromJson(ownDump().toUtf8()).object();
  ASSERT_FALSE(before.value("procedures").toArray().isEmpty());
  c->setProcedures(true);
  c->setCatalog(CatalogKind::tag, true);
  QSignalSpy confirmations(c.get(), &EraseController::confirmationRequested);
  QSignalSpy asked(c.get(), &EraseController::pinRequested);
  QSignalSpy rejected(c.get(), &EraseController::pinRejected);
  QSignalSpy done(c.get(), &EraseController::pinDialogDone);
  QSignalSpy erased(c.get(), &EraseController::erased);
  c->startErase();
  ASSERT_TRUE(confirmations.wait(30000));
  const QStringList confirm = textsOf(confirmations.at(0).at(0).toList());
  ASSERT_FALSE(confirm.isEmpty());
  EXPECT_EQ(confirm.front(), QStringLiteral("30 interventions, dont 1 déjà supprimée"));
  // The templates still use both tags: kept, with the detail under the line.
  const QVariantList lines = confirmations.at(0).at(0).toList();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].value<SummaryLine>().text, QStringLiteral("Tags\u202F: aucune valeur"));
  EXPECT_EQ(lines[1].value<SummaryLine>().detail,
            QStringLiteral("2 valeurs conservées car encore utilisées"));

  c->confirm(true);
  ASSERT_EQ(asked.size(), 1);
  c->submitPin(QStringLiteral("000000"));
  ASSERT_TRUE(rejected.wait(60000));
  EXPECT_EQ(c->property("pinError").toString(),
            QStringLiteral(
                "Code PIN incorrect. Il vous reste 4 tentatives avant un blocage temporaire."));
  EXPECT_EQ(done.size(), 0);
  EXPECT_TRUE(c->procedures()) << "nothing cleared before a successful erase";

  // The page's after-erase action, as the view wires it.
  QObject::connect(c.get(), &EraseController::erased, exports.get(),
                   [&exports] { exports->reload(); });
  c->submitPin(testing::kProbePin);
  ASSERT_TRUE(erased.wait(120000));
  EXPECT_EQ(done.size(), 1);
  EXPECT_EQ(textsOf(erased.at(0).at(0).toList()).front(),
            QStringLiteral("30 interventions effacées"));
  EXPECT_FALSE(c->hasSelection());
  ASSERT_TRUE(c->inventory());
  EXPECT_EQ(c->inventory()->procedures(), 0u);
  EXPECT_EQ(c->catalogCount(CatalogKind::tag), 2u) << "kept for the templates";
  EXPECT_FALSE(c->property("proceduresEnabled").toBool());
  // The store holds no procedure any more and everything else as it was
  // (both tags are kept for the templates).
  QJsonObject expected = before;
  expected["procedures"] = QJsonArray();
  EXPECT_EQ(QJsonDocument::fromJson(ownDump().toUtf8()).object(), expected);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return exports->summary() == QStringLiteral("Aucune intervention sur cette période"); },
      30000));
}

}  // namespace
}  // namespace tavrel::client::data_page
