// The simulation panel's frames, offscreen over its model on the real core,
// each checked against its reference picture: empty, billable and not
// billable, laid over the page at 1000, and the shipped acts priced. Only
// the optimised build compares frames.

#include "simulation_panel_view_fixture.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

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

TEST_F(FixturePanel, TheOverlayOverThePageAt1000Frames) {
  auto explorer = std::make_shared<CcamExplorerController>(
      std::make_shared<repositories::CoreCatalogRepository>(), p_.profiles, p_.simulation,
      timing::systemClock());
  auto favorites = std::make_shared<FavoriteChaptersController>(
      std::make_shared<repositories::CoreFavoriteChapterRepository>(p_.monitor), p_.simulation);
  CcamPageModel page(explorer, favorites, p_.simulation);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return page.listState() == CcamPageModel::ListState::list; }, 30000));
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

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
