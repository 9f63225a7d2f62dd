// The CCAM page in the real interface, offscreen, on the real core with the
// shipped nomenclature: the route's act, the keys of the search field and
// the page, the layouts at 1300, 1000 and 700 wide and the simulation panel
// around its thresholds; and a sheet on the seeder's small nomenclature,
// priced in the stored profile's grid. Frames are kept in
// $TAVREL_SCREENSHOT_DIR; the simulation date is fixed for those compared
// with the reference frames.
//
// Its frame comparisons are in ccam_page_frames_test.cpp.

#include "ccam_page_fixture.h"

namespace tavrel::client::procedure_log::ccam {
namespace {

TEST_F(CcamPageTest, TheRoutesActAndTheKeysAtTheDockedWidth) {
  openCcam(1300, QStringLiteral("?act=ndca002"));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NDCA002"); }, kAnswerMs));
  EXPECT_EQ(item("simulationButton"), nullptr) << "docked: no button";
  EXPECT_NE(item("simulationSlot"), nullptr);
  keep("ccam-root-1300.png");

  search(QStringLiteral("NFFC"));
  EXPECT_EQ(model()->selectedIndex(), -1);
  key(Qt::Key_Down);
  EXPECT_EQ(model()->selectedIndex(), 0);
  key(Qt::Key_Up);
  EXPECT_EQ(model()->selectedIndex(), 0);
  const QString first = model()->selected();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetCode() == first; }, kAnswerMs));

  // Ctrl+Enter twice: in, then out; docked, nothing is said.
  int messages = 0;
  QObject::connect(model(), &CcamPageModel::message, [&] { ++messages; });
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 1);
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 0);
  EXPECT_EQ(messages, 0);

  // Copying puts the code on the clipboard.
  click(item("sheetCode")->parentItem()->childItems().at(1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
  keep("ccam-sheet-1300.png");
}

TEST_F(CcamPageTest, BelowTheDockedWidthTheButtonCountsAndEachAdditionOffersToShow) {
  openCcam(1000);
  search(QStringLiteral("NFFC"));
  QStringList texts;
  QObject::connect(
      model(), &CcamPageModel::message,
      [&](const QString& text, const QString& action, int) { texts << text + "|" + action; });
  key(Qt::Key_Down);
  key(Qt::Key_Return, Qt::ControlModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 2);
  QQuickItem* button = item("simulationButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("label").toString(), QStringLiteral("Simulation · 2"));
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].endsWith(QStringLiteral(" ajouté à la simulation|Afficher")));
  EXPECT_EQ(item("simulationSlot"), nullptr);
  click(button);
  EXPECT_NE(item("simulationSlot"), nullptr);
  keep("ccam-search-1000.png");
  key(Qt::Key_Escape);
  EXPECT_EQ(item("simulationSlot"), nullptr);
}

// The plus of a found act puts that act in the simulation and leaves the
// selection alone; a click elsewhere on the row opens its sheet; the check
// then takes the act out again. Real clicks on the window.
TEST_F(CcamPageTest, ThePlusOfAFoundActAddsItAndTheRestOfTheRowOpensItsSheet) {
  openCcam(1000);
  search(QStringLiteral("NFFC"));
  QStringList texts;
  QObject::connect(
      model(), &CcamPageModel::message,
      [&](const QString& text, const QString& action, int) { texts << text + "|" + action; });
  const QList<QQuickItem*> rows = items(QStringLiteral("actRow"));
  ASSERT_FALSE(rows.isEmpty());
  QQuickItem* row = rows.first();
  const QString code = row->property("code").toString();
  ASSERT_FALSE(code.isEmpty());
  QQuickItem* plus = item("simulationToggle", row);
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->property("label").toString(), QStringLiteral("Ajouter à la simulation"));

  click(plus);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model()->inSimulation(code); }, kAnswerMs))
      << "the plus of " << code.toStdString() << " did not add it; selected: \""
      << model()->selected().toStdString() << '"';
  EXPECT_EQ(model()->simulationCount(), 1);
  EXPECT_EQ(model()->selected(), QString()) << "the plus opened the act";
  EXPECT_EQ(texts, QStringList{code + QStringLiteral(" ajouté à la simulation|Afficher")});
  EXPECT_EQ(plus->property("label").toString(), QStringLiteral("Retirer de la simulation"));
  keep("ccam-plus-1000.png");

  click(item("rowTitle", row));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetCode() == code; }, kAnswerMs));
  EXPECT_EQ(model()->selected(), code);
  EXPECT_EQ(model()->simulationCount(), 1) << "the row's click changed the simulation";

  click(plus);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model()->inSimulation(code); }, kAnswerMs));
  EXPECT_EQ(model()->simulationCount(), 0);
  EXPECT_EQ(model()->selected(), code);
}

// A list scrolled down shows another answer from its top; inside a chapter
// the star under the breadcrumb follows the chapter's favourite.
TEST_F(CcamPageTest, AnotherAnswerStartsAtTheTopAndTheChaptersStarFollowsItsFavourite) {
  openCcam(1000);
  search(QStringLiteral("D"));
  ASSERT_EQ(model()->rows()->rowCount(), 50);
  QQuickItem* list = item("actListView");
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  settle();
  ASSERT_FALSE(list->property("atYBeginning").toBool());
  typeAny(QStringLiteral("E"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return model()->query() == QStringLiteral("DE") && !model()->caption().isEmpty(); },
      kAnswerMs));
  settle();
  ASSERT_EQ(model()->rows()->rowCount(), 50);
  EXPECT_TRUE(list->property("atYBeginning").toBool());

  const QVariantList chapters = model()->chapterRows();
  ASSERT_TRUE(chapters.isEmpty()) << "searching lists no chapter";
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_Backspace);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !model()->chapterRows().isEmpty(); }, kAnswerMs));
  const int id = model()->chapterRows()[0].toMap().value(QStringLiteral("id")).toInt();
  model()->openChapter(id);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model()->currentChapter().value(QStringLiteral("id")).toInt() == id; },
      kAnswerMs));
  settle();
  QQuickItem* star = nullptr;
  walk(item("breadcrumb"), [&](QQuickItem* at) {
    if (at->objectName() == QStringLiteral("favoriteToggle") && shown(at)) star = at;
  });
  ASSERT_NE(star, nullptr);
  EXPECT_FALSE(star->property("favorite").toBool());
  model()->toggleFavorite(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return star->property("favorite").toBool(); }, kAnswerMs));
  model()->toggleFavorite(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !star->property("favorite").toBool(); }, kAnswerMs));
}

TEST_F(CcamPageTest, ThirtyActsAtMostWithItsText) {
  openCcam(1300);
  auto* simulation = qobject_cast<SimulationController*>(model()->simulationObject());
  ASSERT_NE(simulation, nullptr);
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(simulation->add(QStringLiteral("ZZZZ%1").arg(i, 3, 10, QChar(u'0'))));
  QString said;
  QObject::connect(model(), &CcamPageModel::message,
                   [&](const QString& text, const QString&, int) { said = text; });
  model()->toggleAct(QStringLiteral("NFFC004"), true);
  EXPECT_EQ(said, QStringLiteral("Une simulation compte 30 actes au plus."));
  EXPECT_EQ(simulation->count(), 30);
}

TEST_F(CcamPageTest, UnstarringAChapterOffersToUndoIt) {
  openCcam(1000);
  const QVariantList chapters = model()->chapterRows();
  ASSERT_FALSE(chapters.isEmpty());
  const int id = chapters[0].toMap().value(QStringLiteral("id")).toInt();
  model()->toggleFavorite(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, kAnswerMs));
  QString said, action;
  int actionId = 0;
  QObject::connect(model(), &CcamPageModel::message,
                   [&](const QString& text, const QString& label, int at) {
                     said = text;
                     action = label;
                     actionId = at;
                   });
  model()->toggleFavorite(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model()->isFavorite(id) && actionId > 0; }, kAnswerMs));
  EXPECT_EQ(said, QStringLiteral("Chapitre retiré des favoris"));
  EXPECT_EQ(action, QStringLiteral("Annuler"));
  model()->runMessageAction(actionId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, kAnswerMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return model()->favoriteRows().size() == 1; }, kAnswerMs));
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  // A steady caret, so that frames with a focused field compare.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
