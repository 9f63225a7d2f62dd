// The catalogs page in the real interface, offscreen, on the real core with
// the shipped nomenclature, compared with the kept reference frames: the
// codification with its nomenclature card, the tags with the archived ones
// shown, and the surgery-type dialog on a type with its acts. Then on the
// seeder's vault, whose imported nomenclature the card offers to leave.
//
// Its frame comparisons are in catalogs_page_frames_test.cpp.

#include "catalogs_page_fixture.h"

namespace tavrel::client::procedure_log::catalogs {
namespace {

// The seeder's nomenclature (version 82 of 01/02/2026, nine acts, tariffs
// from 2020) is an imported one: the card says so and offers the way back,
// which brings the shipped version's card back, without the button.
TEST_F(CatalogsFixturePageTest, TheImportedVersionsCardLeadsBackToTheShippedOne) {
  controller()->selectKindAt(static_cast<int>(bridge::CatalogKind::codification));
  ASSERT_TRUE(QTest::qWaitFor([this] { return controller()->referenceLoaded(); }, 30000));
  settle(600);
  EXPECT_EQ(shownText("referenceHeading"), QStringLiteral("Version 82 · applicable au 01/02/2026"));
  EXPECT_EQ(shownText("referenceCaption"),
            QStringLiteral("9 actes · Version importée · Tarifs disponibles depuis le 01/01/2020"));
  click("referenceReset");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !controller()->referenceImported(); }, 30000));
  settle(600);
  EXPECT_EQ(shownText("referenceHeading"), QStringLiteral("Version 81 · applicable au 01/01/2026"));
  EXPECT_EQ(
      shownText("referenceCaption"),
      QStringLiteral("8\u202F257 actes · Version fournie avec l\u2019app · Tarifs disponibles "
                     "depuis le 01/01/2025"));
  EXPECT_EQ(item("referenceReset"), nullptr);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::catalogs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  // A steady caret, so that frames with a focused field compare.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
