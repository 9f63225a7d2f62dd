// The fixture and helpers that data_page_view_test.cpp and
// data_page_view_frames_test.cpp share: the pages in the whole interface,
// on a new vault or on core-data-probe's filled logbook.

#pragma once

#include <QtQml/qqmlextensionplugin.h>

#include <QAccessible>
#include <QSignalSpy>
#include <functional>

#include "client/app/app_module.h"
#include "client/app/startup/bootstrap_config.h"
#include "client/foundation/security/secure_device_secret_store.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"
#include "client/modules/procedure_log/presentation/export/export_controller.h"
#include "client/testing/screen_check/screen_check.h"
#include "client/testing/shell/gate_fixture.h"
#include "runner/services/file_dialog_service.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::data_page {
namespace {

using vault::testing::GateTest;

inline bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

const QString kProbePin = QStringLiteral("274915");

class DataPageView : public GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    registry_.setProperty(platform_services::kFileDialogs,
                          QVariant::fromValue<QObject*>(&dialogs_));
  }
  // A new vault, or the probe's filled logbook (its device secret put in
  // the keyring first), then the page at `path`.
  void openPage(const char* path, bool filled = false) {
    if (filled) {
      fill(data_.path());
      QFile secret(QDir(data_.path()).filePath(QStringLiteral("device_secret")));
      ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
      QSignalSpy stored(&store_, &vault::testing::RecordingSecureStore::finished);
      store_.write(1, security::deviceSecretKey(QStringLiteral("default")),
                   QString::fromLatin1(secret.readAll().toBase64()));
      ASSERT_TRUE(stored.wait(15000));
      ASSERT_EQ(stored.at(0).at(1).toString(), QString());
    }
    start();
    if (filled) {
      ASSERT_TRUE(security::testing::wait(vault()->unlockWithPin(kProbePin)));
    } else {
      auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
      ASSERT_TRUE(created && created->secretStored);
    }
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QString::fromLatin1(path)));
    settle(800);
  }
  // core-data-probe's fixture logbook in `dir`.
  static void fill(const QString& dir) {
    QProcess probe;
    probe.start(QStringLiteral(TAVREL_DATA_PROBE), {QStringLiteral("fill"), dir});
    ASSERT_TRUE(probe.waitForFinished(120000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
  }
  // Scrolls the nearest Flickable that holds `target` so that it is in view.
  void reveal(QQuickItem* target) {
    for (QQuickItem* at = target->parentItem(); at != nullptr; at = at->parentItem()) {
      auto* content = at->property("contentItem").value<QQuickItem*>();
      if (content == nullptr || !at->property("contentY").isValid()) continue;
      const double y = target->mapToItem(content, QPointF(0, 0)).y();
      const double most = std::max(0.0, at->property("contentHeight").toDouble() - at->height());
      at->setProperty("contentY", std::clamp(y - 80, 0.0, most));
      settle();
      return;
    }
  }
  void clickText(const QString& wanted, QQuickItem* within = nullptr) {
    QQuickItem* target = text(wanted, within);
    ASSERT_NE(target, nullptr) << wanted.toStdString();
    reveal(target);
    click(target);
  }
  void press(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    reveal(target);
    click(target);
  }
  void openTab(const QString& label) {
    clickText(label);
    settle(500);
  }
  bool waitForText(const QString& wanted, int ms = 30000) {
    return QTest::qWaitFor([&] { return showsText(wanted); }, ms);
  }
  // The window against its reference once it stands still (the theme's
  // blend, a segment's highlight), the period's dates left out and so is
  // the "À traiter" entry: its badge counts the day's open points and comes
  // from the core whenever its count ends.
  void check(const char* name) {
    const QImage frame = screen_check::settledGrab(&view_);
    const qreal ratio = frame.devicePixelRatio();
    QList<QRect> masked = screen_check::maskedAreas(
        view_.contentItem(), {QStringLiteral("exportStart"), QStringLiteral("exportEnd")}, ratio);
    masked << screen_check::parentAreas(view_.contentItem(), QStringLiteral("navItemBadge"), ratio);
    masked << screen_check::parentAreas(view_.contentItem(), QStringLiteral("bottomBadge"), ratio,
                                        2);
    EXPECT_TRUE(screen_check::matchesReference(frame, QString::fromLatin1(name), masked));
  }
  // The shown controls that take Tab but tell assistive tools no name, each
  // by its object name or class and its parent's class; empty when every
  // one has a name.
  std::string namelessControls() {
    QStringList nameless;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible() || !item->isEnabled()) return;
      if (item->activeFocusOnTab()) {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(item);
        if (told == nullptr || told->text(QAccessible::Name).trimmed().isEmpty())
          nameless << (item->objectName().isEmpty()
                           ? QString::fromLatin1(item->metaObject()->className())
                           : item->objectName()) +
                          QStringLiteral(" in ") +
                          QString::fromLatin1(item->parentItem()->metaObject()->className());
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(view_.contentItem());
    return nameless.join(QStringLiteral("; ")).toStdString();
  }
  ExportController* exports() {
    return qobject_cast<ExportController*>(
        navigator().outletObject(QString::fromLatin1(kExportControllerName)));
  }

  runner::services::FileDialogService dialogs_{nullptr};
};

}  // namespace
}  // namespace tavrel::client::data_page
