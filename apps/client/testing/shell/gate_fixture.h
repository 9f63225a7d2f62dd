#pragma once

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include "client/app/app_navigator.h"
#include "client/app/platform/platform_registry.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/foundation/lifecycle/app_lifecycle.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/vault/vault_flow_controller.h"
#include "runner/services/platform_service_names.h"
#include "runner/services/secure_store_service.h"
#include "runner/services/url_opener_service.h"

// The whole interface in the test's process, offscreen, on the real core in
// a fresh data folder, with the runner's real secure-store and URL-opener
// services, a manual clock and a lifecycle the test reports. Keys and
// clicks are events sent to the window. Frames go to
// $TAVREL_SCREENSHOT_DIR when it is set.
namespace tavrel::client::vault::testing {

// Relays the runner's secure store and remembers each value written, so a
// test can look for the secret where it must not be.
class RecordingSecureStore : public QObject {
  Q_OBJECT
 public:
  explicit RecordingSecureStore(QObject* parent = nullptr) : QObject(parent), inner_(this) {
    connect(&inner_, &runner::services::SecureStoreService::finished, this,
            &RecordingSecureStore::finished);
  }
  Q_INVOKABLE void read(int request, const QString& key) { inner_.read(request, key); }
  Q_INVOKABLE void write(int request, const QString& key, const QString& value) {
    // A copy of its own: the store clears the value it sent once answered.
    written << QString(value.constData(), value.size());
    inner_.write(request, key, value);
  }
  Q_INVOKABLE void remove(int request, const QString& key) { inner_.remove(request, key); }
  QStringList written;
 signals:
  void finished(int request, const QString& error, const QVariant& value, int fault);

 private:
  runner::services::SecureStoreService inner_;
};

class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    qputenv("OV_DATA_DIR", data_.path().toUtf8());
    registry_.setProperty(platform_services::kSecureStore, QVariant::fromValue<QObject*>(&store_));
    registry_.setProperty(platform_services::kUrlOpener, QVariant::fromValue<QObject*>(&opener_));
    view_.engine()->setProperty(platform_services::kRegistryProperty,
                                QVariant::fromValue<QObject*>(&registry_));
    view_.engine()->setProperty(platform::kClockProperty, QVariant::fromValue<QObject*>(&clock_));
    view_.engine()->setProperty(platform::kLifecycleProperty,
                                QVariant::fromValue<QObject*>(&lifecycle_));
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(1280, 860);
  }

  void start() {
    view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    view_.show();
    view_.requestActivate();
    startup_ = view_.rootObject()->findChild<startup::Startup*>();
    ASSERT_NE(startup_, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
          return startup_->stage() == startup::Startup::Stage::Running ||
                 startup_->stage() == startup::Startup::Stage::Failed;
        },
        30000));
    ASSERT_EQ(startup_->stage(), startup::Startup::Stage::Running);
    settle();
  }

  app::AppNavigator& navigator() { return *startup_->navigator(); }
  VaultFlowController* flow() {
    return qobject_cast<VaultFlowController*>(navigator().vaultFlow());
  }
  std::shared_ptr<session::AppSession> session() {
    return navigator().container().get<session::AppSession>();
  }
  std::shared_ptr<security::VaultService> vault() {
    return navigator().container().get<security::VaultService>();
  }

  // Lets the cross-fade end and the frame settle.
  static void settle(int ms = 300) { QTest::qWait(ms); }
  // Waits while the gate shows a step that runs a core call.
  void waitWhileBusy() {
    (void)QTest::qWaitFor(
        [this] {
          VaultFlowController* f = flow();
          return f == nullptr ||
                 (f->step() != VaultStep::Creating && f->step() != VaultStep::Restoring &&
                  f->step() != VaultStep::Unlocking);
        },
        30000);
    settle();
  }

  void type(const QString& digits) {
    for (QChar c : digits) QTest::keyClick(&view_, Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
  }

  // Types `text` (ASCII) into the focused field, key by key.
  void typeText(const QString& text) {
    for (QChar c : text) QTest::keyClick(&view_, c.toLatin1());
  }

  // The visible item named `name` (the shown slot of the cross-fade).
  QQuickItem* item(const char* name, QQuickItem* from = nullptr) {
    QQuickItem* root = from ? from : view_.contentItem();
    if (root->objectName() == QLatin1String(name) && shown(root)) return root;
    // Repeaters' and loaders' items are found through the visual tree.
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = item(name, child)) return found;
    }
    return nullptr;
  }
  static bool shown(const QQuickItem* item) {
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
      if (!at->isVisible() || at->opacity() == 0) return false;
    }
    return true;
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
  }
  void click(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    click(target);
  }
  // The first visible text item whose text is `text`.
  QQuickItem* text(const QString& wanted, QQuickItem* from = nullptr) {
    QQuickItem* root = from ? from : view_.contentItem();
    const QByteArray kind = root->metaObject()->className();
    if (shown(root) && (kind == "QQuickText" || kind == "QQuickTextEdit") &&
        root->property("text").toString() == wanted)
      return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = text(wanted, child)) return found;
    }
    return nullptr;
  }
  bool showsText(const QString& wanted) { return text(wanted) != nullptr; }

  QImage keep(const char* name) {
    const QImage frame = view_.grabWindow();
    const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      QDir().mkpath(folder);
      frame.save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    return frame;
  }

  static QString secretTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForFinished(15000)) return QStringLiteral("<secret-tool hung>");
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir data_;
  QObject registry_;
  RecordingSecureStore store_;
  runner::services::UrlOpenerService opener_{nullptr};
  timing::ManualClock clock_;
  lifecycle::AppLifecycle lifecycle_;
  QQuickView view_;
  startup::Startup* startup_ = nullptr;
};

}  // namespace tavrel::client::vault::testing
