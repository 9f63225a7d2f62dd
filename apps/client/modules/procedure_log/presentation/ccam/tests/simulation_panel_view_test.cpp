// The simulation panel rendered offscreen over its model on the real core:
// empty, the shipped nomenclature's unpriced acts, a billable set with its
// calculation open, a set that cannot be billed, the panel laid over the
// CCAM page at 1000, and the panel in the dark theme. Each frame is checked
// against its reference picture.
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "presentation/ccam/ccam_page_model.h"
#include "presentation/ccam/explorer/ccam_explorer_controller.h"
#include "presentation/ccam/favorites/favorite_chapters_controller.h"
#include "presentation/ccam/tests/simulation_panel_fixture.h"
#if __has_include("screen_check/screen_check.h")
#include "screen_check/screen_check.h"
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

QQuickItem* findIn(QQuickItem* item, const QString& name) {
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

QVariantMap withPanel(SimulationPanelModel* panel) {
  return {{QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject*>(panel))}};
}

// Opens the calculation of every line shown.
void openBreakdowns(QQuickItem* item) {
  if (!item) return;
  if (item->objectName() == QStringLiteral("priceBreakdown") && item->isVisible())
    item->setProperty("open", true);
  for (QQuickItem* child : item->childItems()) openBreakdowns(child);
}

const QSize kPanelSize(440, 860);

TEST_F(FixturePanel, EmptyBillableAndNotBillableFrames) {
  Host host(kPanelHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  EXPECT_TRUE(host.matches("simulation-empty"));
  // Without an act the menu is off and the empty state shows; the first act
  // turns the menu on and shows its line before any quote.
  QQuickItem* menu = host.find("simulationMenuButton");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->property("interactive").toBool());
  EXPECT_TRUE(host.find("simulationEmpty")->isVisible());
  p_.billing->gate.holding = true;
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("AAAA003")));
  settle(50);
  EXPECT_TRUE(menu->property("interactive").toBool());
  EXPECT_FALSE(host.find("simulationEmpty")->isVisible());
  EXPECT_NE(host.find("simulationActLine"), nullptr);
  EXPECT_FALSE(host.find("codingVerdict")->isVisible());
  p_.billing->gate.holding = false;
  p_.billing->gate.releaseAll();
  p_.simulation->clear();
  p_.settleQuotes();

  ASSERT_TRUE(p_.simulation->add(QStringLiteral("AAAA001")));
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("AAAA002")));
  p_.settleQuotes();
  p_.simulation->toggleModifier(0, QStringLiteral("K"));
  p_.settleQuotes();
  settle(100);
  openBreakdowns(host.root());
  host.showResults();
  EXPECT_TRUE(host.matches("simulation-billable-breakdown"));
  host.setDark(true);
  EXPECT_TRUE(host.matches("simulation-billable-breakdown-dark"));
  host.setDark(false);

  p_.simulation->clear();
  p_.addAll({QStringLiteral("INCA001"), QStringLiteral("INCB001")});
  host.showResults();
  EXPECT_TRUE(host.matches("simulation-notbillable"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

TEST_F(FixturePanel, TheOverlayOverThePageAt1000) {
  auto explorer = std::make_shared<CcamExplorerController>(
      std::make_shared<repositories::CoreCatalogRepository>(), p_.profiles, p_.simulation,
      timing::systemClock());
  auto favorites = std::make_shared<FavoriteChaptersController>(
      std::make_shared<repositories::CoreFavoriteChapterRepository>(p_.monitor), p_.simulation);
  CcamPageModel page(explorer, favorites, p_.simulation);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.listState() == QStringLiteral("list"); }, 30000));
  p_.addAll({QStringLiteral("AAAA001"), QStringLiteral("ZZZZ001")});
  QVariantMap properties = withPanel(p_.panel.get());
  properties.insert(QStringLiteral("page"), QVariant::fromValue(static_cast<QObject*>(&page)));
  Host host(kPageHost, properties, QSize(1000, 860));
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  EXPECT_NE(host.find("simulationPanel"), nullptr);
  EXPECT_TRUE(host.matches("simulation-overlay-1000"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
  page.dispose();
}

TEST_F(ShippedPanel, TheShippedActsUnpriced) {
  make(true);
  // Added with the labels the explorer knows.
  for (const QString& code : {QStringLiteral("NFFC004"), QStringLiteral("NFFA001")}) {
    const auto found = await(p_.catalogs->searchReference(code, 1));
    ASSERT_TRUE(found && *found && !(*found)->empty());
    ASSERT_TRUE(p_.simulation->add(code, (*found)->front().label()));
  }
  p_.settleQuotes();
  Host host(kPanelHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  host.showResults();
  EXPECT_TRUE(host.matches("simulation-notariff-shipped"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
