// The catalogs page in the real interface, offscreen, on the real core with
// the shipped nomenclature, compared with the kept reference frames: the
// codification with its nomenclature card, the tags with the archived ones
// shown, and the surgery-type dialog on a type with its acts. Then on the
// seeder's vault, whose imported nomenclature the card offers to leave.
#include <QDate>
#include <QImage>
#include <QStyleHints>
#include <QTest>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/presentation/catalogs/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/catalogs_controller.h"
#include "client/modules/vault/tests/gate_fixture.h"
#include "client/testing/screen_check/screen_check.h"
#include "seeded_vault.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::procedure_log::catalogs {
namespace {

using client::catalogs::CatalogsController;
using client::catalogs::CatalogStore;
using security::testing::wait;

class CatalogsPageTest : public vault::testing::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    view_.resize(1280, 860);
    std::optional<tavrel::testing::SeededVault> seeded;
    if (seeded_) {
      seeded = tavrel::testing::seedReference(data_.path());
      ASSERT_TRUE(seeded) << "the seeder failed";
    }
    start();
    if (seeded) {
      const auto unlocked =
          wait(bridge::unlock(seeded->pin, bridge::makeBytes(seeded->deviceSecret)));
      ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
    } else {
      auto created = wait(vault()->create(QStringLiteral("123456")));
      ASSERT_TRUE(created);
    }
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/procedures/catalogs")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller() != nullptr; }, 10000));
  }
  CatalogsController* controller() {
    return qobject_cast<CatalogsController*>(
        navigator().outletObject(QString::fromLatin1(client::catalogs::kCatalogsObject)));
  }
  CatalogStore& store() { return *qobject_cast<CatalogStore*>(controller()->storeObject()); }
  // The stored item, or a failed test.
  bridge::CatalogItem made(QFuture<bridge::Result<bridge::CatalogItem>> future) {
    auto item = wait(std::move(future));
    EXPECT_TRUE(item) << bridge::describe(item.error()).toStdString();
    return *item;
  }
  void showKind(bridge::CatalogKind kind, qsizetype rows) {
    controller()->selectKindAt(static_cast<int>(kind));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller()->rows().size() == rows && !controller()->rows().isEmpty(); },
        30000))
        << controller()->rows().size();
    settle(600);
  }
  QString shownText(const char* name) {
    QQuickItem* at = item(name);
    return at ? at->property("text").toString() : QStringLiteral("<none>");
  }

  // Whether the page opens on the seeder's vault and nomenclature.
  bool seeded_ = false;
};

class CatalogsFixturePageTest : public CatalogsPageTest {
 protected:
  CatalogsFixturePageTest() { seeded_ = true; }
};

TEST_F(CatalogsPageTest, ReferenceFramesOfTheCodificationAndTheArchivedTags) {
  for (const char* code : {"NFFC004", "NFFA003", "NFEC002"}) {
    made(store().addReferenceAct(QString::fromLatin1(code)));
  }
  made(store().ensure(bridge::CatalogKind::codification, QStringLiteral("Infiltration du genou"),
                      QStringLiteral("ABCD123")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return controller()->referenceLoaded(); }, 30000));
  showKind(bridge::CatalogKind::codification, 4);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("catalogs-codification")));

  for (const char* label : {"Ambulatoire", "Reprise", "Urgence"}) {
    made(store().ensure(bridge::CatalogKind::tag, QString::fromUtf8(label)));
  }
  const auto archived = made(store().ensure(bridge::CatalogKind::tag, QStringLiteral("Garde")));
  showKind(bridge::CatalogKind::tag, 4);
  controller()->runAction(archived.id(), QStringLiteral("archive"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return controller()->hasArchived() && controller()->rows().size() == 3; }, 30000));
  controller()->setShowArchived(true);
  showKind(bridge::CatalogKind::tag, 4);
  // The box's check mark animates in; the comparison waits for it to end.
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("catalogs-tags-archived")));
}

TEST_F(CatalogsPageTest, ReferenceFrameOfTheSurgeryTypeDialog) {
  QList<QString> acts;
  for (const char* code : {"NFFC004", "NFFA003"}) {
    acts.append(made(store().addReferenceAct(QString::fromLatin1(code))).id());
  }
  const auto type = made(
      store().ensure(bridge::CatalogKind::surgeryType, QStringLiteral("Arthroscopie du genou")));
  made(
      store().setActs(type.id(), bridge::makeList(std::vector<QString>(acts.begin(), acts.end()))));
  showKind(bridge::CatalogKind::surgeryType, 1);
  QQuickItem* page = item("catalogsView");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(page, "editValue", Q_ARG(QVariant, type.id())));
  settle(800);
  EXPECT_TRUE(screen_check::windowMatchesReference(&view_, QStringLiteral("surgery-type-dialog")));
}

// The seeder's nomenclature (version 82 of 01/02/2026, nine acts, tariffs
// from 2020) is an imported one: the card says so and offers the way back,
// which brings the shipped version's card back, without the button.
TEST_F(CatalogsFixturePageTest, TheImportedVersionsCardLeadsBackToTheShippedOne) {
  controller()->selectKindAt(static_cast<int>(bridge::CatalogKind::codification));
  ASSERT_TRUE(QTest::qWaitFor([this] { return controller()->referenceLoaded(); }, 30000));
  settle(600);
  EXPECT_EQ(shownText("referenceHeading"), QStringLiteral("Version 82 · applicable au 01/02/2026"));
  EXPECT_EQ(shownText("referenceCaption"),
            QStringLiteral("9 actes · Version importée · Tarifs disponibles depuis le 01/01/2020"));
  click("referenceReset");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !controller()->referenceImported(); }, 30000));
  settle(600);
  EXPECT_EQ(shownText("referenceHeading"), QStringLiteral("Version 81 · applicable au 01/01/2026"));
  EXPECT_EQ(
      shownText("referenceCaption"),
      QStringLiteral("8\u202F257 actes · Version fournie avec l\u2019app · Tarifs disponibles "
                     "depuis le 01/01/2025"));
  EXPECT_EQ(item("referenceReset"), nullptr);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::catalogs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  // A steady caret, so that frames with a focused field compare.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
