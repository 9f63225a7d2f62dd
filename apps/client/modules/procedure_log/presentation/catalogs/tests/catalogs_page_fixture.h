// The fixtures that catalogs_page_test.cpp and catalogs_page_frames_test.cpp
// share: the catalogs page in the real interface on the real core.

#pragma once

#include <QDate>
#include <QImage>
#include <QStyleHints>
#include <QTest>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/catalogs_controller.h"
#include "client/testing/screen_check/screen_check.h"
#include "client/testing/shell/gate_fixture.h"
#include "seeded_vault.h"

// Declared at global scope, since inside the namespace below it would name another function; each
// test main calls it once the application exists and before the tests run.
void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::procedure_log::catalogs {
namespace {

using client::catalogs::CatalogsController;
using client::catalogs::CatalogStore;
using security::testing::wait;

class CatalogsPageTest : public vault::testing::GateTest {
 protected:
  // Seeding comes before start(), so the client starts on a data folder that is already filled.
  // The seeded vault is then unlocked with the seeder's own PIN and device secret, while the other
  // path creates an empty vault. A failed ASSERT here makes GoogleTest skip the test body, so
  // tests can rely on an open page.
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
    // The page's object appears some time after the navigation; once this wait succeeds, tests use
    // controller() without a null check.
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller() != nullptr; }, 10000));
  }
  // Null while the outlet holds no such object or one of another type, which is what SetUp polls
  // for.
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
  // Passes the enum's value as the position in the kind list, so both must keep the same order.
  // `rows` must be at least 1, because an empty list never ends the wait.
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
  // Set in the constructor because GoogleTest runs it before SetUp, which reads the flag.
  CatalogsFixturePageTest() { seeded_ = true; }
};

}  // namespace
}  // namespace tavrel::client::procedure_log::catalogs
