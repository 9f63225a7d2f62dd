// The catalogs page's reference frames in the real interface, offscreen, on
// the real core with the shipped nomenclature: the codification and the
// archived tags, and the surgery-type dialog. Only the optimised build
// compares frames.

#include "catalogs_page_fixture.h"

namespace tavrel::client::procedure_log::catalogs {
namespace {

TEST_F(CatalogsPageTest, ReferenceFramesOfTheCodificationAndTheArchivedTags) {
  for (const char* code : {"NFFC004", "NFFA003", "NFEC002"}) {
    made(store().addReferenceAct(QString::fromLatin1(code)));
  }
  made(store().ensure(bridge::CatalogKind::codification, QStringLiteral("Infiltration du genou"),
                      QStringLiteral("ABCD123")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return controller()->referenceLoaded(); }, 30000));
  showKind(bridge::CatalogKind::codification, 4);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("catalogs-codification")));

  for (const char* label : {"Ambulatoire", "Reprise", "Urgence"}) {
    made(store().ensure(bridge::CatalogKind::tag, QString::fromUtf8(label)));
  }
  const auto archived = made(store().ensure(bridge::CatalogKind::tag, QStringLiteral("Garde")));
  showKind(bridge::CatalogKind::tag, 4);
  controller()->runAction(archived.id(), QStringLiteral("archive"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return controller()->hasArchived() && controller()->rows().size() == 3; }, 30000));
  controller()->setShowArchived(true);
  showKind(bridge::CatalogKind::tag, 4);
  // The box's check mark animates in; the comparison waits for it to end.
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("catalogs-tags-archived")));
}

TEST_F(CatalogsPageTest, ReferenceFrameOfTheSurgeryTypeDialog) {
  QList<QString> acts;
  for (const char* code : {"NFFC004", "NFFA003"}) {
    acts.append(made(store().addReferenceAct(QString::fromLatin1(code))).id());
  }
  const auto type = made(
      store().ensure(bridge::CatalogKind::surgeryType, QStringLiteral("Arthroscopie du genou")));
  made(
      store().setActs(type.id(), bridge::makeList(std::vector<QString>(acts.begin(), acts.end()))));
  showKind(bridge::CatalogKind::surgeryType, 1);
  QQuickItem* page = item("catalogsView");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QMetaObject::invokeMethod(page, "editValue", Q_ARG(QVariant, type.id())));
  settle(800);
  EXPECT_TRUE(screen_check::windowMatchesReference(&view_, QStringLiteral("surgery-type-dialog")));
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
