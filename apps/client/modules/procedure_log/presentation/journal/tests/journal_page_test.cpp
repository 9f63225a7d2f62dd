// The journal page in the whole interface, offscreen, on the real core in
// a fresh data folder with the fixture journal: the table or the list by
// width, the route's filter, the empty states, the search shortcut, a
// column drag, and that the list makes only the rows in view. Frames go
// to $TAVREL_SCREENSHOT_DIR when it is set.
#include <QSet>

#include "journal_page_world.h"
#include "presentation/journal/journal_facets_model.h"

namespace tavrel::client::journal {
namespace {

using testing::await;
using testing::findNamed;
using testing::findWith;
using JournalPageTest = testing::JournalPageWorld;

TEST_F(JournalPageTest, AnEmptyJournalInvitesTheFirstProcedure) {
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  const auto shown = texts();
  EXPECT_TRUE(shown.contains(QStringLiteral("Journal des interventions")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Aucune intervention")));
  EXPECT_TRUE(shown.contains(
      QStringLiteral("Ajoutez votre première intervention pour démarrer votre journal.")));
  keep("journal-empty.png");

  // A search that finds nothing says so instead.
  journal->setSearch(QStringLiteral("zzz"));
  journal->reload();
  QTest::qWait(300);
  EXPECT_TRUE(
      texts().contains(QStringLiteral("Aucune intervention ne correspond à votre recherche.")));
  journal->setPeriod(bridge::TimeframePreset::lastYear);
  QTest::qWait(300);
  EXPECT_TRUE(texts().contains(QStringLiteral("Aucune intervention ne correspond à ces filtres.")));
  EXPECT_TRUE(texts().contains(QStringLiteral("Effacer les filtres")));
}

TEST_F(JournalPageTest, TheTableFromSevenHundredPixelsAndTheListBelow) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures?filter=missing-follow-up"));
  ASSERT_NE(journal, nullptr);
  // The route's value applies after the first frame.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return journal->quickFilterName() == "missingFollowUp"; }, 5000));
  journal->setFilter(bridge::QuickFilter::all);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->rowCount() == 44; }, 5000));
  keep("journal-1440.png");

  resize(700);
  EXPECT_NE(findNamed(root(), "journalRows"), nullptr);
  EXPECT_EQ(findNamed(root(), "journalList"), nullptr);
  resize(699);
  EXPECT_EQ(findNamed(root(), "journalRows"), nullptr);
  auto* list = findNamed(root(), "journalList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->property("count").toInt(), static_cast<int>(fixture.procedures.size()));
  keep("journal-650.png");

  // Ctrl+F puts the caret in the search field from anywhere.
  resize(1440);
  QTest::keyClick(&view_, Qt::Key_F, Qt::ControlModifier);
  QTest::qWait(50);
  auto* search = findNamed(root(), "journalSearch");
  ASSERT_NE(search, nullptr);
  auto* focused = view_.activeFocusItem();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(search->isAncestorOf(focused));
}

TEST_F(JournalPageTest, ARowsListMakesOnlyTheRowsInView) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1440, 500);
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* rows = findNamed(root(), "journalRows");
  ASSERT_NE(rows, nullptr);
  auto* content = rows->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  const double rowHeight = 38;
  const double cache = rows->property("cacheBuffer").toDouble();
  const int made = static_cast<int>(content->childItems().size());
  EXPECT_GT(made, 0);
  EXPECT_LE(made, static_cast<int>((rows->height() + 2 * cache) / rowHeight) + 2);
  EXPECT_LT(made, static_cast<int>(fixture.procedures.size()));
}

TEST_F(JournalPageTest, DraggingAHandlePreviewsAndStoresOneClampedWidth) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  auto* handle = findNamed(root(), "resize-date");
  ASSERT_NE(handle, nullptr);
  const QPoint start =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mousePress(&view_, Qt::LeftButton, {}, start);
  EXPECT_TRUE(handle->property("dragging").toBool()) << start.x() << "," << start.y();
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(&view_, start + QPoint(step * 70, 0));
  }
  // Nothing is stored during the drag.
  EXPECT_EQ(columns->storedWidth(QStringLiteral("date")), -1);
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, start + QPoint(700, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns->storedWidth("date") == 600; }, 5000));
  const auto stored = bridge::journalColumnsPreference();
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_TRUE((*stored)->contains(QStringLiteral("\"date\":600")));

  // A double-click gives the automatic width back.
  QTest::qWait(300);
  handle = findNamed(root(), "resize-date");
  const QPoint again =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, again);
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns->storedWidth("date") == -1; }, 5000));
}

TEST_F(JournalPageTest, ANewProcedureOpensBesideTheListAndClosingStoresItsInput) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1460);  // the page itself about 1,200 wide beside the sidebar
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  QTest::keyClick(&view_, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editor() != nullptr; }, 10000));
  EXPECT_TRUE(journal->editorIsNew());
  QTest::qWait(300);
  keep("journal-1200-editor.png");
  // Beside the list from 1,100: the toolbar, measured on what is left,
  // takes its icon form.
  auto* page = findNamed(root(), "journalView");
  ASSERT_NE(page, nullptr);
  EXPECT_GE(page->width(), 1100);
  EXPECT_FALSE(texts().contains(QStringLiteral("Modèles")));

  // An edit, then closing: the edit is stored before the editor goes.
  auto* editor = journal->editor()->object();
  ASSERT_TRUE(QMetaObject::invokeMethod(editor, "update", Q_ARG(int, 1),
                                        Q_ARG(QVariant, QStringLiteral("MARTIN"))));
  const QString id = journal->editor()->id();
  auto closed = journal->closeEditor();
  ASSERT_TRUE(await(closed));
  EXPECT_EQ(journal->editor(), nullptr);
  const auto stored = await(bridge::getProcedure(id));
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_EQ((*stored)->input().lastName(), QStringLiteral("MARTIN"));
}

// The values models under `item`, in the page and in the popups open on
// the overlay host (whose objects the page does not own).
void facetModels(QQuickItem* item, QSet<JournalFacetsModel*>& out) {
  for (auto* model : item->findChildren<JournalFacetsModel*>()) out.insert(model);
  for (auto* child : item->childItems()) facetModels(child, out);
}

TEST_F(JournalPageTest, ValuesAreAskedOnlyWhenTheirMenuOpens) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto models = [&] {
    QSet<JournalFacetsModel*> found;
    facetModels(root(), found);
    return found;
  };
  auto asked = [&] {
    QStringList filters;
    for (auto* model : models()) {
      if (model->loading() || model->loaded()) filters << model->filter();
    }
    return filters;
  };
  // Neither the table's header nor the compact page's closed sheet asks.
  EXPECT_EQ(asked(), QStringList());
  resize(650);
  EXPECT_EQ(asked(), QStringList());
  resize(1440);

  // The pathology header's filter button opens its values, asked then.
  click(findWith(root(), "label", QStringLiteral("Filtrer la colonne Pathologie")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked() == QStringList{"pathology"}; }, 5000))
      << asked().join(',').toStdString();
  JournalFacetsModel* values = nullptr;
  for (auto* model : models()) {
    if (model->filter() == QStringLiteral("pathology")) values = model;
  }
  ASSERT_NE(values, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return values->loaded(); }, 10000));
  EXPECT_EQ(values->valueCount(), static_cast<int>(fixture.pathologyCounts().size()));

  // Two values chosen: the active chip counts them.
  values->toggle(0);
  values->toggle(1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return texts().contains(QStringLiteral("Pathologie\u202f: 2 valeurs")); }, 5000))
      << texts().join('|').toStdString();
}

}  // namespace
}  // namespace tavrel::client::journal

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
