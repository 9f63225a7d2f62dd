// The journal's frames against their references: the fixture journal at
// 1440 × 900 in the light and the dark theme, with a stored procedure open
// beside the list, the compact list at 650, the filter sheet, the columns
// menu and the empty log. The fixture holds only procedures of 2023, so
// nothing on screen depends on the day the test runs.
#include "journal_page_world.h"
#include "screen_check/screen_check.h"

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
        [&] { return journal->rowCount() == testing::JournalFixture::kDated2023; }, 10000));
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
    return screen_check::matchesReference(
        frame, QString::fromLatin1(name),
        screen_check::parentAreas(root(), QStringLiteral("shellNavBadge"),
                                  frame.devicePixelRatio()));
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
  journal->openProcedure(fixture_.byDateDescending().at(3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editor() != nullptr; }, 10000));
  still();
  EXPECT_TRUE(matches("journal-1200-editor"));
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

}  // namespace
}  // namespace tavrel::client::journal

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
