// The compliance page's frame on the real core over the tracking log on
// 2025-06-15, with the stored profile, light and dark. Only the optimised
// build compares frames.

#include "compliance_seeded_page_fixture.h"

namespace tavrel::client::compliance {
namespace {

TEST_F(ComplianceSeededPageTest, TheStoredProfileEngagedFrames) {
  SeededCompliance world;
  // Tall enough for the whole page down to the last rules card.
  client::testing::PageHost host(kPage, world.controller.get(), {1300, 1700});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  EXPECT_TRUE(host.shows(T(u"Taux estimés")));
  EXPECT_TRUE(host.shows(T(u"Taux d’engagement")));
  EXPECT_TRUE(host.shows(T(u"Engagement\u202F: 25\u00A0% au plus")));
  EXPECT_TRUE(host.shows(T(u"2 sur 3 interventions avec un dépassement.")));
  // The profile card names the stored profile, so it offers no "Définir".
  EXPECT_FALSE(host.shows(T(u"Définir le profil")));
  host.keepBoth("compliance-profile");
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
