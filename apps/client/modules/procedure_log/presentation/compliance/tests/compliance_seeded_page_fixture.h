// The fixtures and helpers that compliance_seeded_page_test.cpp and
// compliance_seeded_page_frames_test.cpp share: the compliance page on the
// real core over the tracking log.

#pragma once

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/compliance_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"
#include "seeded_core.h"

// Puts the compliance page's controller on real repositories over a seeded core, and gives tests
// the means to find and click items on the page. The suite's set-up opens the core first; a test
// then makes a SeededCompliance, which waits for the first profile state before building the
// controller, and hands that controller to its page host. After a change that makes the controller
// load again, settle() waits for it to finish. The plugin imports link the static QML modules into
// the test binary.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::compliance {
namespace {

using namespace bridge;

constexpr auto kPage = "presentation/compliance/CompliancePage.qml";

inline QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The real repositories of the page, and its controller once the profile
// store has its first state.
class SeededCompliance {
 public:
  SeededCompliance() {
    // EXPECT rather than ASSERT, since a constructor cannot use gtest's fatal assertions: after a
    // timeout the failure is recorded and the controller is still built.
    EXPECT_TRUE(QTest::qWaitFor([&] { return profiles->profile().has_value(); }, 30000));
    controller = std::make_unique<ComplianceController>(compliance, attention, profiles);
    settle();
  }

  void settle() const {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }, 30000));
    // Runs the event loop a little longer once loading has ended, so that updates still queued can
    // be delivered before the test looks at the page.
    QTest::qWait(20);
  }

  // Members are initialised in declaration order, so this and the monitor must stay above the
  // repositories that take them. The attention and billing repositories share this one instance.
  std::shared_ptr<repositories::LocalChanges> changes =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreComplianceRepository> compliance =
      std::make_shared<repositories::CoreComplianceRepository>();
  std::shared_ptr<repositories::CoreAttentionRepository> attention =
      std::make_shared<repositories::CoreAttentionRepository>(changes);
  std::shared_ptr<billing::BillingProfileStore> profiles =
      std::make_shared<billing::BillingProfileStore>(
          std::make_shared<repositories::CoreBillingRepository>(monitor, changes));
  // Empty until the constructor body has seen a profile state. Declared last, it is destroyed
  // before the members above it.
  std::unique_ptr<ComplianceController> controller;
};

class ComplianceSeededPageTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so cases run in one process would share the core and
  // whatever earlier ones saved. An empty string means the core opened; otherwise it is the error
  // text.
  static void SetUpTestSuite() {
    const QString failure = client::testing::openSeededCore(QStringLiteral("tracking"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
};

// The items under `root` (visual children, overlays included) with that
// object name, or whose `label` is that text.
inline QQuickItem* findItem(QQuickItem* root, const QString& name, const QString& label = {}) {
  if (!root) return nullptr;
  // An empty name or label matches nothing, otherwise items without one would all match. A label
  // counts only on a visible item, while an object name also finds a hidden one.
  if ((!name.isEmpty() && root->objectName() == name) ||
      (!label.isEmpty() && root->property("label").toString() == label && root->isVisible()))
    return root;
  // Depth first, a parent before its children: the first match in that order wins.
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findItem(child, name, label)) return found;
  }
  return nullptr;
}

inline void clickCentre(QQuickWindow& window, QQuickItem* item) {
  // Mouse events take window coordinates: an unscaled 100 by 40 item at (10, 20) in the scene is
  // clicked at (60, 40). The item must not be null, and a control still disabled has to be waited
  // for first.
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

class ComplianceSeededWithoutProfileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString failure =
        client::testing::openSeededCore(QStringLiteral("tracking"), /*profile=*/false);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
};

}  // namespace
}  // namespace tavrel::client::compliance
