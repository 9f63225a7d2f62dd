#pragma once

// The journal page in the whole interface, offscreen, on the real core in
// a fresh data folder: the application's window at 1440 × 900, the
// navigation to the journal, and lookups of the items on screen by name.
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "client/app/app_navigator.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/modules/procedure_log/presentation/journal/journal_columns_controller.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/journal/tests/journal_fixture.h"
#include "client/testing/shell/interface_start.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::journal::testing {

inline void collectTexts(QQuickItem* item, const QQuickItem* root, QStringList& texts) {
  if (!item->isVisible() || item->opacity() == 0) return;
  if (std::string(item->metaObject()->className()) == "QQuickText") {
    const QPointF at = item->mapToItem(root, QPointF(0, 0));
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && at.x() >= 0 && at.y() >= 0 && at.x() < root->width() &&
        at.y() < root->height()) {
      texts << text;
    }
  }
  for (QQuickItem* child : item->childItems()) collectTexts(child, root, texts);
}

inline QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// The visible item under `item` whose property `name` holds `value`.
inline QQuickItem* findWith(QQuickItem* item, const char* name, const QVariant& value) {
  if (item->isVisible() && item->property(name) == value) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findWith(child, name, value)) return found;
  }
  return nullptr;
}

class JournalPageWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    startOn(data_.path());
    if (HasFatalFailure()) return;
    auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    ASSERT_TRUE(navigator().container().get<session::AppSession>()->refresh());
  }

  // The whole interface started on the data folder `dir`, its core running.
  void startOn(const QString& dir) {
    tavrel::testing::startInterfaceOn(view_, dir, 60000, startup_);
  }

  app::AppNavigator& navigator() { return *startup_->navigator(); }

  // Goes to `location` and waits for the journal's first listing.
  JournalController* open(const QString& location) {
    EXPECT_TRUE(navigator().go(location));
    JournalController* journal = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          journal =
              qobject_cast<JournalController*>(navigator().outletObject(QStringLiteral("journal")));
          return journal && !journal->listing().loading() && findNamed(root(), "journalView");
        },
        60000));
    QTest::qWait(100);
    return journal;
  }

  QQuickItem* root() { return view_.rootObject(); }
  // A click in the middle of `item`.
  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view_, Qt::LeftButton, {}, at);
  }
  QStringList texts() {
    QStringList all;
    collectTexts(root(), root(), all);
    return all;
  }
  void resize(int width, int height = 900) {
    view_.resize(width, height);
    QTest::qWait(150);
  }
  // The table of the wide page, or null.
  QQuickItem* procedureTable() {
    QQuickItem* rows = findNamed(root(), "journalRows");
    for (QQuickItem* item = rows; item; item = item->parentItem()) {
      if (QByteArray(item->metaObject()->className()).startsWith("ProcedureTable")) return item;
    }
    return nullptr;
  }
  // Waits until the window has laid its items out and drawn a frame of
  // that layout, so that positions read now are where a pointer lands.
  void settleFrame() {
    EXPECT_TRUE(QQuickTest::qWaitForPolish(&view_, 30000));
    bool drawn = false;
    auto connection =
        QObject::connect(&view_, &QQuickWindow::frameSwapped, &view_, [&] { drawn = true; });
    view_.update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn; }, 30000));
    QObject::disconnect(connection);
  }
  // The journal's column layout as the device stores it ("" when none).
  QString storedColumns() {
    const auto stored = bridge::journalColumnsPreference();
    return stored && stored->has_value() ? **stored : QString();
  }
  void keep(const char* name) {
    const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    view_.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  QTemporaryDir data_;
  QQuickView view_;
  startup::Startup* startup_ = nullptr;
};

}  // namespace tavrel::client::journal::testing
