// The journal's frames against their references: the fixture journal at
// 1440 × 900 in the light and the dark theme, with a stored procedure open
// beside the list, the editor's place at the widths around its thresholds,
// the quick filters in the toolbar at three widths, the compact list at
// 650, the filter sheet, the columns menu, the empty log and the empty log
// of a vault just restored on this device. The fixture
// holds only procedures of 2023, so nothing on screen depends on the day
// the test runs.
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/testing/screen_check/screen_check.h"
#include "client/testing/shell/journal_page_world.h"

namespace tavrel::client::journal {
namespace {

using testing::findNamed;
using testing::findWith;

class JournalFrames : public testing::JournalPageWorld {
 protected:
  // The fixture journal listed in full, its answers in.
  JournalController* fixtureJournal() {
    fixture_.build(false);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    auto* journal = open(QStringLiteral("/procedures"));
    EXPECT_NE(journal, nullptr);
    if (!journal) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return journal->listing().rowCount() == testing::JournalFixture::kDated2023; },
        10000));
    still();
    return journal;
  }
  // Lets the last answers, layouts and transitions end.
  static void still() { QTest::qWait(600); }
  // The frame against its reference. The navigation's to-do count arrives
  // on its own schedule: the whole entry that shows it is left out, badge
  // or not.
  ::testing::AssertionResult matches(const char* name) {
    (void)QTest::qWaitFor([&] { return navigator().todoBadgeCount() > 0; }, 3000);
    const QImage frame = screen_check::settledGrab(&view_);
    // The sidebar's entry, or the bottom bar's item, with the count.
    QList<QRect> masked =
        screen_check::parentAreas(root(), QStringLiteral("navItemBadge"), frame.devicePixelRatio());
    masked << screen_check::parentAreas(root(), QStringLiteral("bottomBadge"),
                                        frame.devicePixelRatio(), 2);
    return screen_check::matchesReference(frame, QString::fromLatin1(name), masked);
  }
  // Clicks `item`, then takes the pointer to the window's corner, where it
  // hovers nothing and opens no tooltip.
  void press(QQuickItem* item) {
    click(item);
    QTest::mouseMove(&view_, QPoint(2, 2));
  }

  testing::JournalFixture fixture_;
};

TEST_F(JournalFrames, TheFixtureJournalInBothThemes) {
  ASSERT_NE(fixtureJournal(), nullptr);
  EXPECT_TRUE(matches("journal-1440-light"));
  navigator().selectTheme(QStringLiteral("dark"));
  still();
  EXPECT_TRUE(matches("journal-1440-dark"));
}

TEST_F(JournalFrames, AStoredProcedureOpenBesideTheList) {
  auto* journal = fixtureJournal();
  ASSERT_NE(journal, nullptr);
  journal->editors().openProcedure(fixture_.byDateDescending().at(3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editors().editor() != nullptr; }, 10000));
  still();
  EXPECT_TRUE(matches("journal-1200-editor"));
}

// The editor's place at the page widths around its thresholds: over the
// whole page below 700, 540 wide over the list's right up to 1100, beside
// it behind a rule from 1100. Each state's frame is kept to be looked at.
TEST_F(JournalFrames, TheEditorBesideOrOverTheListByWidth) {
  auto* journal = fixtureJournal();
  ASSERT_NE(journal, nullptr);
  journal->editors().openProcedure(fixture_.byDateDescending().at(3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editors().editor() != nullptr; }, 10000));
  struct Case {
    int width;
    const char* mode;
    qreal panelX;
    qreal panelWidth;
  };
  for (const Case& c :
       {Case{699, "over", 0, 699}, Case{720, "over", 180, 540}, Case{1000, "over", 460, 540},
        Case{1100, "beside", 560, 540}, Case{1440, "beside", 900, 540}}) {
    SCOPED_TRACE(c.width);
    // The page is the window less the shell's navigation, whose width
    // changes with the window's: aim again until the page has the width.
    QQuickItem* layout = nullptr;
    for (int attempt = 0; attempt < 4; ++attempt) {
      layout = findNamed(root(), "journalSidePanel");
      ASSERT_NE(layout, nullptr);
      if (qRound(layout->width()) == c.width) break;
      const int target = view_.width() + c.width - qRound(layout->width());
      view_.resize(target, 900);
      (void)QTest::qWaitFor([&] { return view_.width() == target; }, 2000);
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(qRound(layout->width()), c.width);
    EXPECT_EQ(layout->property("mode").toString(), QLatin1String(c.mode));
    QQuickItem* panel = findNamed(layout, "sidePanelSlot");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->x(), c.panelX);
    EXPECT_EQ(panel->width(), c.panelWidth);
    QQuickItem* view = findNamed(root(), "journalView");
    ASSERT_NE(view, nullptr);
    const qreal main = view->property("mainWidth").toReal();
    if (QLatin1String(c.mode) == QLatin1String("beside"))
      EXPECT_EQ(main, c.panelX - findNamed(layout, "sidePanelRule")->width())
          << "the list stops at the rule";
    else
      EXPECT_EQ(main, c.width) << "the list keeps the whole page under the editor";
    EXPECT_TRUE(screen_check::keepFrame(&view_, QStringLiteral("journal-editor-%1").arg(c.width)));
  }
}

// The four quick filters are never cut by the toolbar's edge: beside the
// 400-wide search field while they fit there, else on the line under it
// with the columns menu. Counted in the fixture's 40 procedures, at the
// windows of 1100, 1280 and 1440; each toolbar's frame is kept.
TEST_F(JournalFrames, TheQuickFiltersFitTheToolbarAtEachWidth) {
  ASSERT_NE(fixtureJournal(), nullptr);
  const auto shown = [](QQuickItem* item) {
    for (QQuickItem* at = item; at; at = at->parentItem())
      if (!at->isVisible()) return false;
    return true;
  };
  struct Case {
    int window;
    bool searchBeside;
  };
  QQuickItem* view = findNamed(root(), "journalView");
  ASSERT_NE(view, nullptr);
  // The shell's navigation keeps its width over these windows.
  const int navigation = view_.width() - qRound(view->width());
  for (const Case& c : {Case{1100, false}, Case{1280, false}, Case{1440, true}}) {
    SCOPED_TRACE(c.window);
    view_.resize(c.window, 900);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qRound(view->width()) == c.window - navigation; }, 5000));
    QQuickItem* chip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          chip = findNamed(root(), "quick-pendingPayment");
          return chip && shown(chip) && chip->width() > 0;
        },
        5000));
    // The row that scrolls sideways: the Flickable above the chips' Row.
    QQuickItem* row = chip->parentItem()->parentItem()->parentItem();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->inherits("QQuickFlickable"));
    EXPECT_FALSE(row->property("interactive").toBool()) << "nothing to scroll to";
    for (const char* name :
         {"quick-all", "quick-missingFollowUp", "quick-pendingBilling", "quick-pendingPayment"}) {
      QQuickItem* each = findNamed(root(), QString::fromLatin1(name));
      ASSERT_NE(each, nullptr) << name;
      const qreal right = each->mapToItem(row, QPointF(each->width(), 0)).x();
      EXPECT_LE(right, row->width()) << name << " is cut";
    }
    QQuickItem* search = view->property("searchField").value<QQuickItem*>();
    ASSERT_NE(search, nullptr);
    if (c.searchBeside)
      EXPECT_EQ(search->width(), 400);
    else
      EXPECT_GT(search->width(), 400) << "the search field on a line of its own";
    EXPECT_TRUE(
        screen_check::keepFrame(&view_, QStringLiteral("journal-toolbar-%1").arg(c.window)));
  }
}

TEST_F(JournalFrames, TheCompactListAndItsFilterSheet) {
  ASSERT_NE(fixtureJournal(), nullptr);
  resize(650);
  still();
  ASSERT_NE(findNamed(root(), "journalList"), nullptr);
  EXPECT_TRUE(matches("journal-650"));

  press(findWith(root(), "label", QStringLiteral("Filtrer et trier")));
  still();
  EXPECT_TRUE(matches("journal-filter-sheet"));
}

TEST_F(JournalFrames, TheColumnsMenu) {
  ASSERT_NE(fixtureJournal(), nullptr);
  press(findWith(root(), "label", QStringLiteral("Colonnes")));
  still();
  EXPECT_TRUE(matches("journal-columns-menu"));
}

TEST_F(JournalFrames, TheEmptyLog) {
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  still();
  EXPECT_TRUE(matches("journal-empty"));
}

// The vault marked as the gate marks it after a restore, its data still to
// come: the note says where the data comes from.
TEST_F(JournalFrames, TheEmptyLogOfARestoredVault) {
  navigator().container().get<lifecycle::RestoredVault>()->restored();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return journal->listing().emptyNote().startsWith("Vos interventions"); }, 5000));
  still();
  EXPECT_TRUE(matches("journal-restored-empty"));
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
