// The journal page in the whole interface, offscreen, on the real core in
// a fresh data folder with the fixture journal: the table or the list by
// width, the route's filter, the empty states, the search shortcut, the
// column handles (drag, double-click, slider), the table's keys, and that
// the list makes only the rows in view. Frames go
// to $TAVREL_SCREENSHOT_DIR when it is set.
#include <QAccessible>
#include <QKeySequence>
#include <QSet>
#include <cmath>
#include <map>

#include "client/modules/procedure_log/presentation/journal/journal_facets_model.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/shell/journal_page_world.h"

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
  journal->query().setSearch(QStringLiteral("zzz"));
  journal->listing().reload();
  QTest::qWait(300);
  EXPECT_TRUE(
      texts().contains(QStringLiteral("Aucune intervention ne correspond à votre recherche.")));
  journal->query().setPeriod(bridge::TimeframePreset::lastYear);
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
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return journal->quickFilters().current() == JournalQuickFilterState::MissingFollowUp; },
      5000));
  journal->query().setFilter(bridge::QuickFilter::all);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->listing().rowCount() == 44; }, 5000));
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

// The date column's resolved width as the table lays it out now (the
// preview included).
double shownWidth(QQuickItem* table, const QString& key) {
  const auto resolved = table->property("resolved").value<JournalColumnsLayout>();
  for (const QVariant& column : resolved.columns) {
    const auto view = column.value<JournalColumnView>();
    if (view.key == key) return view.width;
  }
  return -1;
}

TEST_F(JournalPageTest, DraggingAHandlePreviewsAndStoresOneClampedWidth) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  QQuickItem* table = procedureTable();
  ASSERT_NE(table, nullptr);
  struct Drag {
    int distance;  // pixels, in ten moves
    int expected;  // previewed during the drag, then stored
  };
  // Past the widest and below the narrowest width a column may take.
  const Drag drags[] = {{700, 600}, {-700, 60}};
  for (const Drag& drag : drags) {
    SCOPED_TRACE(drag.distance);
    settleFrame();
    auto* handle = findNamed(root(), "resize-date");
    ASSERT_NE(handle, nullptr);
    const QPoint start =
        handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const double before = columns->storedWidth(QStringLiteral("date"));
    QTest::mousePress(&view_, Qt::LeftButton, {}, start);
    ASSERT_TRUE(handle->property("dragging").toBool()) << start.x() << "," << start.y();
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(&view_, start + QPoint(step * drag.distance / 10, 0));
    }
    // The column follows within its bounds; nothing is stored yet.
    EXPECT_EQ(shownWidth(table, QStringLiteral("date")), drag.expected);
    EXPECT_EQ(columns->storedWidth(QStringLiteral("date")), before);
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, start + QPoint(drag.distance, 0));
    EXPECT_EQ(table->property("previewKey").toString(), QString());
    EXPECT_EQ(columns->storedWidth(QStringLiteral("date")), drag.expected);
    // The write itself ends later, on the core's side.
    const QString written = QStringLiteral("\"date\":%1").arg(drag.expected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedColumns().contains(written); }, 10000))
        << storedColumns().toStdString();
  }

  // A double-click gives the automatic width back.
  settleFrame();
  auto* handle = findNamed(root(), "resize-date");
  ASSERT_NE(handle, nullptr);
  const QPoint again =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, again);
  EXPECT_EQ(columns->storedWidth(QStringLiteral("date")), -1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !storedColumns().isEmpty() && !storedColumns().contains("\"date\":"); }, 10000))
      << storedColumns().toStdString();
}

TEST_F(JournalPageTest, HidingTheDraggedColumnDropsItsPreview) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  QQuickItem* table = procedureTable();
  ASSERT_NE(table, nullptr);
  settleFrame();
  const double automatic = shownWidth(table, QStringLiteral("patient"));
  auto* handle = findNamed(root(), "resize-patient");
  ASSERT_NE(handle, nullptr);
  const QPoint start =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mousePress(&view_, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(&view_, start + QPoint(step * 20, 0));
  ASSERT_EQ(table->property("previewKey").toString(), QStringLiteral("patient"));

  // The columns menu hides it mid-drag: the preview goes with it, and the
  // release that follows stores no width.
  columns->toggleColumn(QStringLiteral("patient"));
  EXPECT_EQ(table->property("previewKey").toString(), QString());
  EXPECT_EQ(shownWidth(table, QStringLiteral("patient")), -1);
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, start + QPoint(80, 0));
  EXPECT_EQ(columns->storedWidth(QStringLiteral("patient")), -1);

  // Shown again, it has its automatic width, not the dragged one.
  columns->toggleColumn(QStringLiteral("patient"));
  EXPECT_EQ(shownWidth(table, QStringLiteral("patient")), automatic);
  EXPECT_EQ(columns->storedWidth(QStringLiteral("patient")), -1);
}

TEST_F(JournalPageTest, TheHandleIsASliderStepping16PixelsWithinBounds) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  QQuickItem* table = procedureTable();
  ASSERT_NE(table, nullptr);
  auto* handle = findNamed(root(), "resize-date");
  ASSERT_NE(handle, nullptr);
  QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(handle);
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(slider->actionInterface(), nullptr);
  EXPECT_EQ(slider->role(), QAccessible::Slider);
  EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Largeur de la colonne Date"));
  // The handle never takes the keyboard focus itself.
  EXPECT_FALSE(handle->activeFocusOnTab());

  const auto step = [&](const QString& action) {
    slider->actionInterface()->doAction(action);
    return columns->storedWidth(QStringLiteral("date"));
  };
  const double start = std::round(shownWidth(table, QStringLiteral("date")));
  EXPECT_EQ(step(QAccessibleActionInterface::increaseAction()), start + 16);
  EXPECT_EQ(step(QAccessibleActionInterface::decreaseAction()), start);
  EXPECT_EQ(slider->text(QAccessible::Description), QStringLiteral("%1 px").arg(start));
  // At the bounds the steps stop there.
  columns->resizeColumn(QStringLiteral("date"), 595);
  EXPECT_EQ(step(QAccessibleActionInterface::increaseAction()), 600);
  EXPECT_EQ(step(QAccessibleActionInterface::increaseAction()), 600);
  columns->resizeColumn(QStringLiteral("date"), 70);
  EXPECT_EQ(step(QAccessibleActionInterface::decreaseAction()), 60);
  EXPECT_EQ(step(QAccessibleActionInterface::decreaseAction()), 60);
}

TEST_F(JournalPageTest, TheTableKeysMoveTheSelectionAndEnterOpensIt) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1440, 500);
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  // Ten rows: NOM00 to NOM09.
  journal->query().setSearch(QStringLiteral("NOM0"));
  journal->listing().reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->listing().rowCount() == 10; }, 10000))
      << journal->listing().rowCount();
  const auto ids = testing::rowIds(*journal->listing().listing());
  QQuickItem* table = procedureTable();
  ASSERT_NE(table, nullptr);
  table->forceActiveFocus();
  ASSERT_TRUE(table->hasActiveFocus());

  // Enter with nothing selected opens nothing.
  QTest::keyClick(&view_, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_EQ(journal->editors().editor(), nullptr);
  EXPECT_EQ(journal->selection().selectedId(), std::nullopt);

  struct Press {
    Qt::Key key;
    int expected;  // the selected row's index afterwards
  };
  const Press presses[] = {
      {Qt::Key_End, 0},   // no selection: the first row, not the last
      {Qt::Key_Home, 0},  // on the first row it stays
      {Qt::Key_Down, 1},     {Qt::Key_Down, 2}, {Qt::Key_Down, 3},   {Qt::Key_Down, 4},
      {Qt::Key_PageDown, 9},  // from the 5th: clamped to the last
      {Qt::Key_Down, 9},     {Qt::Key_Up, 8},   {Qt::Key_End, 9},    {Qt::Key_Home, 0},
      {Qt::Key_Down, 1},     {Qt::Key_Down, 2}, {Qt::Key_PageUp, 0},  // from the 3rd: the first
  };
  for (const Press& press : presses) {
    QTest::keyClick(&view_, press.key);
    ASSERT_TRUE(journal->selection().selectedId().has_value()) << press.key;
    EXPECT_EQ(*journal->selection().selectedId(), ids[static_cast<size_t>(press.expected)])
        << QKeySequence(press.key).toString().toStdString();
  }

  // Enter opens the selected one.
  QTest::keyClick(&view_, Qt::Key_Down);
  QTest::keyClick(&view_, Qt::Key_Enter);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editors().editor() != nullptr; }, 10000));
  EXPECT_EQ(journal->editors().editor()->id(), ids[1]);
}

TEST_F(JournalPageTest, AMoveBringsTheSelectedRowIntoView) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1440, 500);
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  QQuickItem* table = procedureTable();
  auto* rows = findNamed(root(), "journalRows");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(rows, nullptr);
  table->forceActiveFocus();
  const double rowHeight = 38;
  const double count = journal->listing().rowCount();
  const auto top = [&] { return rows->property("contentY").toDouble(); };
  QTest::keyClick(&view_, Qt::Key_Home);
  EXPECT_EQ(top(), 0);
  // The last row becomes the last one in view, at once.
  QTest::keyClick(&view_, Qt::Key_End);
  EXPECT_DOUBLE_EQ(top(), count * rowHeight - rows->height());
  // A row already in view scrolls nothing.
  QTest::keyClick(&view_, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(top(), count * rowHeight - rows->height());
  // Above the view: it becomes the first one in view.
  QTest::keyClick(&view_, Qt::Key_PageUp);
  QTest::keyClick(&view_, Qt::Key_PageUp);
  EXPECT_DOUBLE_EQ(top(), (count - 22) * rowHeight);
  QTest::keyClick(&view_, Qt::Key_Home);
  EXPECT_EQ(top(), 0);
}

// The header cells of the table, by column key.
void headerCells(QQuickItem* item, std::map<QString, QQuickItem*>& out) {
  if (!item->isVisible()) return;
  if (QByteArray(item->metaObject()->className()).startsWith("JournalHeaderCell")) {
    out[item->property("column").value<JournalColumnView>().key] = item;
  }
  for (QQuickItem* child : item->childItems()) headerCells(child, out);
}

TEST_F(JournalPageTest, AHeaderClickSortsItsColumnDescendingThenTogglesAndOthersDoNothing) {
  testing::JournalFixture fixture;
  fixture.build(false);
  resize(2400);  // every column below in view
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  // The sortable columns hidden by default, shown as the columns menu does.
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  for (const char* key : {"ccam_total", "total", "received", "outstanding"})
    columns->toggleColumn(QString::fromLatin1(key));
  settleFrame();
  std::map<QString, QQuickItem*> cells;
  headerCells(root(), cells);
  struct Header {
    const char* key;
    const char* sort;  // empty: the column does not sort
  };
  const Header headers[] = {
      {"patient", "patient"},
      {"date", "surgeryDate"},
      {"pathology", "pathology"},
      {"surgery", "surgeryType"},
      {"over_fee", "overFee"},
      {"tags", ""},
      {"side", ""},
      {"laboratory", ""},
      {"codification", ""},
      {"payment", ""},
      {"follow_up", ""},
  };
  // Near the cell's left edge: on the title or beside a numeric column's
  // right-aligned content, away from the filter button and the handle.
  const auto clickHeader = [&](QQuickItem* cell) {
    const QPointF local(6, cell->height() / 2);
    QTest::mouseClick(&view_, Qt::LeftButton, {}, cell->mapToScene(local).toPoint());
  };
  for (const Header& header : headers) {
    SCOPED_TRACE(header.key);
    QQuickItem* cell = cells[QString::fromLatin1(header.key)];
    ASSERT_NE(cell, nullptr);
    const QString sortedBefore = journal->query().sortFieldName();
    const bool ascendingBefore = journal->query().sortAscending();
    const int serial = journal->listing().listingSerial();
    clickHeader(cell);
    if (QByteArray(header.sort).isEmpty()) {
      QTest::qWait(50);
      EXPECT_EQ(journal->query().sortFieldName(), sortedBefore);
      EXPECT_EQ(journal->query().sortAscending(), ascendingBefore);
      EXPECT_EQ(journal->listing().listingSerial(), serial);
      continue;
    }
    EXPECT_EQ(journal->query().sortFieldName(), QString::fromLatin1(header.sort));
    EXPECT_FALSE(journal->query().sortAscending());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return journal->listing().listingSerial() > serial; }, 10000));
    if (QByteArray(header.key) == "date") {
      EXPECT_EQ(testing::rowIds(*journal->listing().listing()), fixture.byDateDescending());
    }
    clickHeader(cell);
    EXPECT_TRUE(journal->query().sortAscending());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return journal->listing().listingSerial() > serial + 1; }, 10000));
    if (QByteArray(header.key) == "patient") {
      EXPECT_EQ(testing::rowIds(*journal->listing().listing()), fixture.byNameAscending());
    }
  }
}

TEST_F(JournalPageTest, ANewProcedureOpensBesideTheListAndClosingStoresItsInput) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1460);  // the page itself about 1,200 wide beside the sidebar
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  QTest::keyClick(&view_, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editors().editor() != nullptr; }, 10000));
  EXPECT_TRUE(journal->editors().editorIsNew());
  QTest::qWait(300);
  keep("journal-1200-editor.png");
  // Beside the list from 1,100: the toolbar, measured on what is left,
  // takes its icon form.
  auto* page = findNamed(root(), "journalView");
  ASSERT_NE(page, nullptr);
  EXPECT_GE(page->width(), 1100);
  EXPECT_FALSE(texts().contains(QStringLiteral("Modèles")));

  // An edit, then closing: the edit is stored before the editor goes.
  auto* editor = journal->editors().editor()->object();
  ASSERT_TRUE(QMetaObject::invokeMethod(editor, "update", Q_ARG(int, 1),
                                        Q_ARG(QVariant, QStringLiteral("MARTIN"))));
  const QString id = journal->editors().editor()->id();
  auto closed = journal->editors().closeEditor();
  ASSERT_TRUE(await(closed));
  EXPECT_EQ(journal->editors().editor(), nullptr);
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

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
