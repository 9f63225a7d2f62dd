// The simulation panel rendered offscreen over its model on the real core:
// empty, the shipped nomenclature's acts priced in a surgeon's grid, a billable set with its
// calculation open, a set that cannot be billed, the panel laid over the
// CCAM page at 1000, and the panel in the dark theme. Each frame is checked
// against its reference picture. Then the panel's dialogs, driven by clicks
// and keys: the surgery type's name, "Définir le profil" and "Changer".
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

#include "client/modules/procedure_log/presentation/catalogs/catalog_store.h"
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

// The two ways out share their row side by side at every panel width:
// full size when both labels fit, compact when only compact ones do (the
// docked 440), and cut short with their labels as tooltips below that.
TEST_F(FixturePanel, TheWaysOutShareTheirRowAndKeepTheirLabels) {
  p_.addAll({QStringLiteral("AAAA001")});
  struct Case {
    int width;
    bool compact;
    bool cut;
  };
  for (const Case& c : {Case{759, false, false}, Case{440, true, false}, Case{300, true, true}}) {
    SCOPED_TRACE(c.width);
    Host host(kPanelHost, withPanel(p_.panel.get()), QSize(c.width, 860));
    ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
    host.showResults();
    QQuickItem* procedure = host.visible("createProcedure");
    QQuickItem* surgeryType = host.visible("createSurgeryType");
    ASSERT_NE(procedure, nullptr);
    ASSERT_NE(surgeryType, nullptr);
    QQuickItem* row = procedure->parentItem();
    EXPECT_EQ(surgeryType->parentItem(), row);
    EXPECT_EQ(procedure->y(), surgeryType->y()) << "side by side";
    EXPECT_EQ(procedure->x(), 0);
    EXPECT_EQ(surgeryType->x() + surgeryType->width(), std::floor(row->width()))
        << "the pair fills the row";
    for (QQuickItem* button : {procedure, surgeryType}) {
      const QString label = button->property("label").toString();
      SCOPED_TRACE(label.toStdString());
      EXPECT_EQ(button->property("compact").toBool(), c.compact);
      EXPECT_EQ(button->width() < button->implicitWidth(), c.cut);
      EXPECT_EQ(button->property("tooltip").toString(), c.cut ? label : QString());
    }
    EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
  }
}

TEST_F(FixturePanel, TheOverlayOverThePageAt1000Frames) {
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

TEST_F(ShippedPanel, TheShippedActsPricedFrames) {
  make(true);
  // Added with the labels the explorer knows: HHFA016 is billed at half
  // rate beside HMFC004 in a sector-1 surgeon's grid.
  for (const QString& code : {QStringLiteral("HMFC004"), QStringLiteral("HHFA016")}) {
    const auto found = await(p_.catalogs->searchReference(code, 1));
    ASSERT_TRUE(found && *found && !(*found)->empty());
    ASSERT_TRUE(p_.simulation->add(code, (*found)->front().label()));
  }
  p_.settleQuotes();
  Host host(kPanelHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  host.showResults();
  EXPECT_TRUE(host.matches("simulation-priced-shipped"));
  // The calculation of HHFA016: its base and the association's 50 %.
  openBreakdowns(host.root());
  host.showResults();
  EXPECT_TRUE(host.matches("simulation-priced-shipped-breakdown"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

TEST_F(FixturePanel, TheNameDialogKeepsABlankNameFromSavingAndEnterSavesTheTrimmedOne) {
  p_.addAll({QStringLiteral("AAAA002"), QStringLiteral("AAAA001")});
  Host host(kDialogHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  host.click(host.find("simulationMenuButton"));
  host.click(host.visible("menuCreateSurgeryType"));
  QQuickItem* dialog = host.visible("surgeryTypeNameDialog");
  ASSERT_NE(dialog, nullptr) << "the name dialog opens from the menu";
  EXPECT_EQ(host.visible("surgeryTypeCodes")->property("text").toString(),
            QStringLiteral("AAAA001, AAAA002"));
  QQuickItem* save = host.button(dialog, QStringLiteral("Enregistrer"));
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->property("interactive").toBool()) << "nothing typed yet";

  // The field has the focus: blanks keep the button off, and Enter on
  // them neither saves nor closes.
  host.type("   ");
  EXPECT_FALSE(save->property("interactive").toBool());
  host.key(Qt::Key_Return);
  settle(100);
  EXPECT_TRUE(dialog->property("opened").toBool());
  EXPECT_TRUE(host.snackBar().isEmpty());

  host.type("Arthroscopie  ");
  EXPECT_TRUE(save->property("interactive").toBool());
  host.key(Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host.snackBar().isEmpty(); }, 30000));
  EXPECT_EQ(host.snackBar(),
            QStringLiteral("Type d\u2019intervention «\u00A0Arthroscopie\u00A0» enregistré"));
  EXPECT_EQ(host.visible("surgeryTypeNameDialog"), nullptr) << "Enter closed the dialog";

  // What the catalogs page lists, read afresh from the core.
  catalogs::CatalogStore fresh(std::make_shared<repositories::CoreCatalogRepository>(),
                               p_.procedures);
  ASSERT_TRUE(await(fresh.refresh()));
  QStringList codes;
  for (const auto& item : fresh.items(CatalogKind::surgeryType)) {
    if (item.label() != QStringLiteral("Arthroscopie")) continue;
    for (const auto& id : *item.actIds()) codes << fresh.byId(id)->code().value_or(QString());
  }
  EXPECT_EQ(codes, (QStringList{QStringLiteral("AAAA001"), QStringLiteral("AAAA002")}));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

class UnprofiledPanel : public SeededCoreTest {
 protected:
  void SetUp() override {
    SeededCoreTest::SetUp();
    if (HasFatalFailure()) return;
    p_.make(false);
  }
  Panel p_;
};

TEST_F(UnprofiledPanel, DefiningTheProfileInItsDialogStoresItAndQuotesAgain) {
  p_.addAll({QStringLiteral("AAAA001")});
  Host host(kDialogHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  ASSERT_NE(host.visible("simulationProfileMissing"), nullptr);
  host.click(host.visible("simulationDefineProfile"));
  QQuickItem* specialty = host.visible("profileSpecialty");
  ASSERT_NE(specialty, nullptr) << "the profile dialog opens";
  host.pick(specialty, static_cast<int>(Specialty::surgeryObstetrics));
  host.pick(host.visible("profileSector"), static_cast<int>(ConventionSector::one));
  const int sent = p_.billing->sent;
  host.click(host.button(host.find("overlays"), QStringLiteral("Enregistrer")));

  EXPECT_TRUE(QTest::qWaitFor([&] { return p_.panel->profileSet(); }, 30000));
  ASSERT_TRUE(p_.profiles->profile());
  EXPECT_EQ(p_.profiles->profile()->profile(), kSurgeonSectorOne);
  p_.settleQuotes();
  EXPECT_GT(p_.billing->sent, sent) << "the stored profile is quoted";
  settle(100);
  EXPECT_EQ(host.visible("simulationProfileMissing"), nullptr);
  EXPECT_EQ(host.visible("profileSpecialty"), nullptr) << "the dialog closed";
  EXPECT_EQ(host.visible("simulationProfileCaption")->property("text").toString(),
            QStringLiteral("Grille 7 · Tarifs au 01/03/2026"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

TEST_F(FixturePanel, ChangingTheProfileInItsDialogHoldsForThisSimulationUntilRevertedOrStored) {
  p_.addAll({QStringLiteral("AAAA001")});
  Host host(kDialogHost, withPanel(p_.panel.get()), kPanelSize);
  ASSERT_NE(host.root(), nullptr) << host.errors.toStdString();
  const auto caption = [&] {
    return host.visible("simulationProfileCaption")->property("text").toString();
  };
  const auto changeToSectorTwo = [&] {
    host.click(host.visible("simulationChangeProfile"));
    QQuickItem* sector = host.visible("profileSector");
    ASSERT_NE(sector, nullptr) << "the profile dialog opens";
    EXPECT_EQ(sector->property("value").toInt(), static_cast<int>(ConventionSector::one));
    host.pick(sector, static_cast<int>(ConventionSector::two));
  };

  // Escape gives the dialog up: nothing changes.
  changeToSectorTwo();
  host.key(Qt::Key_Escape);
  settle(100);
  EXPECT_EQ(host.visible("profileSector"), nullptr);
  EXPECT_FALSE(p_.panel->overridden());

  changeToSectorTwo();
  host.click(host.button(host.find("overlays"), QStringLiteral("Enregistrer")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return p_.panel->overridden(); }, 30000));
  p_.settleQuotes();
  settle(100);
  ASSERT_NE(host.visible("simulationOverrideBadge"), nullptr);
  EXPECT_EQ(host.visible("simulationOverrideBadge")->property("label").toString(),
            QStringLiteral("Pour cette simulation uniquement"));
  EXPECT_EQ(caption(), QStringLiteral("Grille 8 · Tarifs au 01/03/2026"));

  host.click(host.visible("simulationRevertProfile"));
  p_.settleQuotes();
  settle(100);
  EXPECT_FALSE(p_.panel->overridden());
  EXPECT_EQ(host.visible("simulationOverrideBadge"), nullptr);
  EXPECT_EQ(caption(), QStringLiteral("Grille 7 · Tarifs au 01/03/2026"));
  EXPECT_EQ(p_.profiles->profile()->profile(), kSurgeonSectorOne);

  changeToSectorTwo();
  host.click(host.button(host.find("overlays"), QStringLiteral("Enregistrer")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return p_.panel->overridden(); }, 30000));
  settle(100);
  host.click(host.visible("simulationSaveProfile"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !p_.panel->overridden(); }, 30000));
  EXPECT_EQ(p_.profiles->profile()->profile(), kSurgeonSectorTwo);
  p_.settleQuotes();
  settle(100);
  EXPECT_EQ(host.visible("simulationOverrideBadge"), nullptr);
  EXPECT_EQ(caption(), QStringLiteral("Grille 8 · Tarifs au 01/03/2026"));
  EXPECT_TRUE(host.warnings.isEmpty()) << host.warnings.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
