// The fixtures that simulation_panel_view_test.cpp and
// simulation_panel_view_frames_test.cpp share: the panel offscreen over its
// model on the real core.

#pragma once

#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <functional>

#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"
#include "client/modules/procedure_log/presentation/ccam/tests/simulation_panel_fixture.h"
#if __has_include("client/testing/screen_check/screen_check.h")
#include "client/testing/screen_check/screen_check.h"
#define TAVREL_HAS_SCREEN_CHECK 1
#endif

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

// The panel alone at its docked width, or the CCAM page's view with the
// panel laid over it.
constexpr auto kPanelHost = R"(
import QtQuick
import DesignSystem
import OrvaneProcedureLog
Rectangle {
    property var panel: null
    color: AppPalette.canvas
    function setDark(dark) { AppPalette.switchTo(dark, false); }
    SimulationPanel { objectName: "panelUnderTest"; anchors.fill: parent; model: parent.panel }
}
)";
constexpr auto kPageHost = R"(
import QtQuick
import DesignSystem
import OrvaneProcedureLog
Rectangle {
    property var page: null
    property var panel: null
    color: AppPalette.canvas
    function setDark(dark) { AppPalette.switchTo(dark, false); }
    CcamView {
        objectName: "viewUnderTest"
        anchors.fill: parent
        model: parent.page
        simulation: parent.page ? parent.page.simulation : null
        panel: parent.panel
        simulationOpen: true
    }
}
)";

// The panel with the overlay and snack-bar hosts its dialogs and messages
// need.
constexpr auto kDialogHost = R"(
import QtQuick
import DesignSystem
import OrvaneProcedureLog
Rectangle {
    property var panel: null
    color: AppPalette.canvas
    function setDark(dark) { AppPalette.switchTo(dark, false); }
    SimulationPanel { objectName: "panelUnderTest"; anchors.fill: parent; model: parent.panel }
    OverlayHost { objectName: "overlays"; anchors.fill: parent }
    SnackBarHost { objectName: "snackBars"; anchors.fill: parent }
}
)";

inline QQuickItem* findIn(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = findIn(child, name)) return found;
  return nullptr;
}

class Host {
 public:
  Host(const char* qml, const QVariantMap& properties, QSize size) {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine_, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
      for (const QQmlError& e : list) warnings << e.toString();
    });
    for (const auto& value : properties) {
      if (auto* object = value.value<QObject*>())
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
    QQmlComponent component(&engine_);
    component.setData(QByteArray(qml), QUrl(QStringLiteral("qrc:/simulation_host.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    errors = component.errorString();
    if (!root_) return;
    window_.resize(size);
    root_->setParentItem(window_.contentItem());
    root_->setSize(size);
    window_.show();
  }
  ~Host() {
    if (root_) QMetaObject::invokeMethod(root_.get(), "setDark", Q_ARG(QVariant, false));
    root_.reset();
  }

  QQuickItem* root() const { return root_.get(); }
  // The first item of that name in the visual tree (delegates included).
  QQuickItem* find(const char* name) const {
    return findIn(root_.get(), QString::fromLatin1(name));
  }
  // Scrolls the panel's list to its end: the results, the total and the
  // buttons.
  void showResults() {
    QQuickItem* list = find("simulationList");
    if (!list) return;
    settle(50);
    const qreal end = list->property("contentHeight").toReal() - list->height();
    list->setProperty("contentY", std::max<qreal>(0, end));
    settle(50);
  }
  // The first visible item, in item order, that `match` accepts.
  QQuickItem* findVisible(const std::function<bool(QQuickItem*)>& match,
                          QQuickItem* from = nullptr) const {
    QQuickItem* item = from ? from : root_.get();
    if (!item || !item->isVisible()) return nullptr;
    if (match(item)) return item;
    for (QQuickItem* child : item->childItems())
      if (QQuickItem* found = findVisible(match, child)) return found;
    return nullptr;
  }
  QQuickItem* visible(const char* name) const {
    const QString wanted = QString::fromLatin1(name);
    return findVisible([&](QQuickItem* item) { return item->objectName() == wanted; });
  }
  // The visible button (or menu item) showing `label` inside `within`.
  QQuickItem* button(QQuickItem* within, const QString& label) const {
    return findVisible(
        [&](QQuickItem* item) {
          return item->property("label").toString() == label &&
                 item->property("interactive").isValid();
        },
        within);
  }
  // A left click in the middle of `item`.
  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle(50);
  }
  void key(Qt::Key key) {
    QTest::keyClick(&window_, key);
    settle(30);
  }
  // Types plain ASCII text, a key at a time.
  void type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(&window_, *c);
    settle(30);
  }
  // Picks the entry of that value in a select: opens its menu with a
  // click, moves there with the arrow keys and takes it with Enter.
  void pick(QQuickItem* select, int value) {
    ASSERT_NE(select, nullptr);
    click(select);
    const int from = std::max(0, select->property("currentIndex").toInt());
    for (int i = from; i < value; ++i) key(Qt::Key_Down);
    for (int i = from; i > value; --i) key(Qt::Key_Up);
    key(Qt::Key_Return);
    ASSERT_EQ(select->property("value").toInt(), value);
  }
  QString snackBar() const {
    QQuickItem* host = find("snackBars");
    return host && host->property("showing").toBool() ? host->property("message").toString()
                                                      : QString();
  }
  QQuickWindow& window() { return window_; }

  void setDark(bool dark) {
    QMetaObject::invokeMethod(root_.get(), "setDark", Q_ARG(QVariant, dark));
    settle(100);
  }
  ::testing::AssertionResult matches(const char* name) {
    settle(150);
    return screen_check::windowMatchesReference(&window_, QString::fromLatin1(name));
  }

  QString errors;
  QStringList warnings;

 private:
  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};

inline QVariantMap withPanel(SimulationPanelModel* panel) {
  return {{QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject*>(panel))}};
}

// Opens the calculation of every line shown.
inline void openBreakdowns(QQuickItem* item) {
  if (!item) return;
  if (item->objectName() == QStringLiteral("priceBreakdown") && item->isVisible())
    item->setProperty("open", true);
  for (QQuickItem* child : item->childItems()) openBreakdowns(child);
}

const QSize kPanelSize(440, 860);

class UnprofiledPanel : public SeededCoreTest {
 protected:
  void SetUp() override {
    SeededCoreTest::SetUp();
    if (HasFatalFailure()) return;
    p_.make(false);
  }
  Panel p_;
};

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing
