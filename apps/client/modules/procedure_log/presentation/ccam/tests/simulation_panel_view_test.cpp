// The simulation panel rendered offscreen over its model on the real core:
// empty, the shipped nomenclature's acts priced in a surgeon's grid, a billable set with its
// calculation open, a set that cannot be billed, the panel laid over the
// CCAM page at 1000, and the panel in the dark theme. Each frame is checked
// against its reference picture. Then the panel's dialogs, driven by clicks
// and keys: the surgery type's name, "Définir le profil" and "Changer".
//
// Its frame comparisons are in simulation_panel_view_frames_test.cpp.

#include "simulation_panel_view_fixture.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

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
