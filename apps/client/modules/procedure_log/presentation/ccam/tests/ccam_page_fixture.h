// The fixtures that ccam_page_test.cpp and ccam_page_frames_test.cpp share:
// the CCAM page in the real interface on the real core.

#pragma once

#include <QClipboard>
#include <QDate>
#include <QStyleHints>
#include <algorithm>
#include <functional>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/testing/screen_check/screen_check.h"
#include "client/testing/shell/gate_fixture.h"
#include "seeded_vault.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::procedure_log::ccam {
namespace {

// How long a core answer may take: the sanitized core, with several pages
// opening the shipped nomenclature at once, can take over a minute.
constexpr int kAnswerMs = 120000;

class CcamPageTest : public vault::testing::GateTest {
 protected:
  void openCcam(int width, const QString& query = {}) {
    view_.resize(width, 860);
    std::optional<tavrel::testing::SeededVault> seeded;
    if (seeded_) {
      seeded = tavrel::testing::seedReference(data_.path());
      ASSERT_TRUE(seeded) << "the seeder failed";
    }
    start();
    if (seeded) {
      const auto unlocked = security::testing::wait(
          bridge::unlock(seeded->pin, bridge::makeBytes(seeded->deviceSecret)));
      ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
    } else {
      auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
      ASSERT_TRUE(created);
    }
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/procedures/ccam") + query));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model() != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return model()->listState() == CcamPageModel::ListState::list; }, kAnswerMs));
    // The page, not the window, is `width` wide: the shell's navigation
    // takes the rest.
    QQuickItem* page = item("ccamView");
    ASSERT_NE(page, nullptr);
    view_.resize(width + (view_.width() - static_cast<int>(page->width())), 860);
    settle();
    ASSERT_EQ(static_cast<int>(page->width()), width);
  }
  CcamPageModel* model() {
    return qobject_cast<CcamPageModel*>(
        navigator().outletObject(QString::fromLatin1(kCcamPageObject)));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view_, k, modifiers);
    settle(100);
  }
  // Types into the search field and waits for the answer.
  void search(const QString& text) {
    key(Qt::Key_F, Qt::ControlModifier);
    typeText(text);
    ASSERT_TRUE(QTest::qWaitFor(
        [this, text] { return model()->query() == text && model()->caption() != QString(); },
        kAnswerMs));
    settle();
  }
  // Types any text, accented letters included, key by key.
  void typeAny(const QString& text) {
    for (QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, &view_, Qt::Key(c.toUpper().unicode()), QString(c),
                          Qt::NoModifier);
    }
  }
  // The date the frames compared with the references are drawn on.
  void fixDate() {
    model()->setDate(QDate(2026, 3, 1));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return model()->listState() == CcamPageModel::ListState::list; }, kAnswerMs));
    settle();
  }
  // Opens every disclosure under `from`, the closed ones made by opening
  // others included.
  void openDisclosures(QQuickItem* from) {
    for (int round = 0; round < 4; ++round) {
      bool opened = false;
      walk(from, [&](QQuickItem* at) {
        if (at->metaObject()->indexOfProperty("initiallyOpen") >= 0 &&
            !at->property("open").toBool()) {
          at->setProperty("open", true);
          opened = true;
        }
      });
      settle();
      if (!opened) return;
    }
  }
  static void walk(QQuickItem* at, const std::function<void(QQuickItem*)>& visit) {
    visit(at);
    for (QQuickItem* child : at->childItems()) walk(child, visit);
  }
  // The shown items named `name`, in item order.
  QList<QQuickItem*> items(const QString& name) {
    QList<QQuickItem*> found;
    walk(view_.contentItem(), [&](QQuickItem* at) {
      if (at->objectName() == name && shown(at)) found << at;
    });
    return found;
  }
  // The texts of the shown text items under `from`, in item order.
  QStringList textsUnder(QQuickItem* from) {
    QStringList out;
    walk(from, [&](QQuickItem* at) {
      if (shown(at) && QByteArray(at->metaObject()->className()) == "QQuickText")
        out << at->property("text").toString();
    });
    return out;
  }
  bool saveProfile(const bridge::BillingProfile& profile) {
    auto* profiles = qobject_cast<billing::BillingProfileStore*>(model()->profilesObject());
    if (profiles == nullptr) return false;
    return static_cast<bool>(security::testing::wait(profiles->save(profile)));
  }
  QString sheetCode() {
    QQuickItem* code = item("sheetCode");
    return code ? code->property("text").toString() : QString();
  }

  // Whether the page opens on the seeder's vault and nomenclature.
  bool seeded_ = false;
};

// The page on the seeder's vault, whose sealed nomenclature replaces the
// shipped one.
class CcamFixturePageTest : public CcamPageTest {
 protected:
  CcamFixturePageTest() { seeded_ = true; }
};

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam
