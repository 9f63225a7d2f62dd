// The compliance page on the real core over the tracking log on 2025-06-15
// (sector two under OPTAM, two engagement steps stored): its frame with
// the stored profile, light and dark; a profile saved without the option
// drops the engagement card, sector one without option the tracking card
// too; the profile card edits the redevance; without a profile the page
// says it is not defined. Each case runs
// in a process of its own under a fixed date.
//
// Its frame comparisons are in compliance_seeded_page_frames_test.cpp.

#include "compliance_seeded_page_fixture.h"

namespace tavrel::client::compliance {
namespace {

// The profile card's "Modifier la redevance" opens the redevance dialog on
// the stored schedule; a rate typed and saved reaches the core and comes
// back on the card.
TEST_F(ComplianceSeededPageTest, TheCardEditsTheRedevance) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get(), {1300, 1000});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  EXPECT_TRUE(host.shows(T(u"Modifier le profil")));
  ASSERT_TRUE(world.profiles->hasRedevance());
  EXPECT_EQ(world.profiles->redevanceLine(), T(u"Aucune redevance"));
  QQuickItem* button = findItem(host.page(), QStringLiteral("redevanceButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("label").toString(), T(u"Modifier la redevance"));
  clickCentre(host.window(), button);
  QQuickItem* rate = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (rate = findItem(host.window().contentItem(), QStringLiteral("baseRate"))); },
      5000));
  clickCentre(host.window(), rate);
  QTest::keyClick(&host.window(), Qt::Key_A, Qt::ControlModifier);
  for (const char c : {'1', '2'}) QTest::keyClick(&host.window(), c);
  QQuickItem* save = findItem(host.window().contentItem(), {}, T(u"Enregistrer"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return save->property("interactive").toBool(); }, 5000));
  clickCentre(host.window(), save);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return world.profiles->redevance() && world.profiles->redevance()->currentRate() == 1200;
      },
      30000))
      << world.profiles->redevanceLine().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.shows(world.profiles->redevanceLine()); }, 5000))
      << "the card shows the saved rate";
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// A profile saved on the page's store reloads it: without the option the
// stored steps are no longer shown; sector one without option is not
// tracked at all.
TEST_F(ComplianceSeededPageTest, AProfileWithoutTheOptionHasNoEngagementCard) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(host.shows(T(u"Taux d’engagement")));

  struct Case {
    ConventionSector sector;
    TrackingMode mode;
    bool tracking;
  };
  for (const Case& c : {Case{ConventionSector::two, TrackingMode::observedOnly, true},
                        Case{ConventionSector::one, TrackingMode::notApplicable, false}}) {
    SCOPED_TRACE(nameOf(c.sector).toStdString());
    const auto saved = world.profiles->save(
        BillingProfile(Specialty::surgeryObstetrics, c.sector, PracticeOption::none));
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 30000));
    ASSERT_TRUE(saved.result()) << describe(saved.result().error()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return !world.controller->loading() && world.controller->tracking() &&
                 world.controller->tracking()->mode() == c.mode;
        },
        30000));
    world.settle();
    EXPECT_TRUE(world.controller->profileDefined());
    EXPECT_FALSE(world.controller->showsEngagement());
    EXPECT_EQ(world.controller->showsTracking(), c.tracking);
    EXPECT_FALSE(host.shows(T(u"Taux d’engagement")));
    EXPECT_EQ(host.shows(T(u"Taux estimés")), c.tracking);
    // The delay card and the rules stay.
    EXPECT_TRUE(host.shows(T(u"Délai d’encaissement")));
    EXPECT_TRUE(host.shows(T(u"À respecter")));
  }
  // The steps are still stored: only the option hides them.
  const auto stored = world.compliance->engagement();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 30000));
  ASSERT_TRUE(stored.result());
  EXPECT_EQ(stored.result()->steps()->size(), 2u);
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

TEST_F(ComplianceSeededWithoutProfileTest, ThePageSaysTheProfileIsNotDefined) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  EXPECT_FALSE(world.controller->profileDefined());
  EXPECT_TRUE(host.shows(T(u"Profil de facturation non défini")));
  EXPECT_TRUE(host.shows(T(u"Définir le profil")));
  for (const char16_t* card : {u"Taux estimés", u"Taux d’engagement", u"Délai d’encaissement"})
    EXPECT_FALSE(host.shows(T(card))) << QString::fromUtf16(card).toStdString();
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::compliance

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
