// The fixture and helpers that analytics_view_test.cpp and
// analytics_view_frames_test.cpp share: the dashboard's view offscreen over
// a controller whose report the test gives.

#pragma once

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "answered_repository.h"
#include "client/design_system/app_motion.h"
#include "client/design_system/app_palette.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_chart_item.h"
#include "client/testing/screen_check/screen_check.h"

// Shows the dashboard's QML view in a window over an AnalyticsController whose repository gives
// the answers a test hands it. The fixture answers the first range and the first report, writes a
// small host component to a temporary folder, stills the motion and then loads and shows the
// window. Tests drive the controller or the window, look items up by object name and pass grabbed
// frames to the reference comparison. Warnings logged meanwhile gather in one list shared by the
// whole process, which SetUp empties before each test.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace testing;

// Never destroyed: the application may still log while it goes at exit.
inline QStringList& qmlWarnings() {
  static auto* warnings = new QStringList;
  return *warnings;
}

// Installed as the message handler for the whole suite, so messages land in the list instead of
// the usual log output; debug and info messages are dropped.
inline void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) qmlWarnings().append(message);
}

inline QQuickItem* find(QQuickItem* root, const QString& name) {
  return root->findChild<QQuickItem*>(name);
}

// The first visible item of that name, in item order.
inline QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  // A hidden item ends the search of its whole subtree, so an item of the same name inside a
  // hidden part is not returned.
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

// Compares the three colour channels one by one and ignores alpha: with the default tolerance,
// reds of 100 and 106 match, 100 and 107 do not.
inline bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour seen when `top` is painted at `opacity` on an opaque `under`: white at 0.08 over
// black gives 0.08 in each channel, about 20 of 255. The alpha stored in `top` itself is not used,
// so callers pass it as `opacity`.
inline QColor over(QColor top, double opacity, QColor under) {
  return QColor::fromRgbF(top.redF() * opacity + under.redF() * (1 - opacity),
                          top.greenF() * opacity + under.greenF() * (1 - opacity),
                          top.blueF() * opacity + under.blueF() * (1 - opacity));
}

class AnalyticsViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qInstallMessageHandler(collect); }
  static void TearDownTestSuite() { qInstallMessageHandler(nullptr); }

  void SetUp() override {
    qmlWarnings().clear();
    repository_ = std::make_shared<AnsweredRepository>();
    controller_ = std::make_unique<AnalyticsController>(repository_, nullptr, clock_);
    controller_->start();
    answer(repository_->ranges.at(0), Result<DateRange>(range(2025, 3, 31)));
    answer(repository_->reports.at(0), Result<AnalyticsReport>(dashboardReport(3, true, true)));

    ASSERT_TRUE(folder_.isValid());
    QFile wrapper(folder_.filePath(QStringLiteral("Host.qml")));
    ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
    // The alias makes the controller a property of the root, where both the initial properties and
    // a later setProperty can reach it. OverlayHost is declared after the view and so is stacked
    // above it.
    wrapper.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Item {\n  property alias controller: view.controller\n"
        "  AnalyticsView { id: view; objectName: \"analyticsView\"; anchors.fill: parent }\n"
        "  OverlayHost { anchors.fill: parent }\n}\n");
    wrapper.close();
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Stills: no motion, so every frame shows the final geometry. The
    // module's types exist once something imports it.
    QQmlComponent importer(view_.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    auto* motion = view_.engine()->singletonInstance<design_system::AppMotion*>(
        qmlTypeId("DesignSystem", 1, 0, "AppMotion"));
    ASSERT_NE(motion, nullptr);
    motion->setForced(1);
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource: initial properties are set while the root is being created.
    view_.setInitialProperties({{"controller", QVariant::fromValue(controller_.get())}});
    view_.setSource(QUrl::fromLocalFile(wrapper.fileName()));
    ASSERT_EQ(view_.status(), QQuickView::Ready) << qPrintable(qmlWarnings().join('\n'));
    resize(1440, 900);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  void TearDown() override { view_.close(); }

  void resize(int width, int height) {
    view_.resize(width, height);
    // Runs the event loop briefly so that the new size reaches the layout before a test reads
    // positions.
    QTest::qWait(30);
  }

  design_system::AppPalette* palette() {
    const int id = qmlTypeId("DesignSystem", 1, 0, "AppPalette");
    // The instance belongs to this view's engine, so switching its theme recolours the items on
    // screen.
    return view_.engine()->singletonInstance<design_system::AppPalette*>(id);
  }

  // The current frame once the window stands still, compared with its
  // reference (and kept beside it).
  QImage frame(const char* name) {
    const QImage image = screen_check::settledGrab(&view_);
    // A mismatch is recorded without ending the test, so the caller can still probe the returned
    // image.
    EXPECT_TRUE(screen_check::matchesReference(image, QString::fromLatin1(name))) << name;
    return image;
  }

  QQuickItem* root() { return view_.rootObject(); }

  timing::ManualClock clock_;
  std::shared_ptr<AnsweredRepository> repository_;
  std::unique_ptr<AnalyticsController> controller_;
  QTemporaryDir folder_;
  // Declared last and so destroyed first: the items that use the controller go before the
  // controller and the folder do.
  QQuickView view_;
};

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
