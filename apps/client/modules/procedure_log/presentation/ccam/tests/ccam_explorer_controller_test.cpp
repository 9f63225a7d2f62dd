// The CCAM explorer's controller on the real core with the shipped
// nomenclature, its search debounced by a manual clock and the core's
// answers counted (and held where the order of answers matters); and on the
// seeder's small nomenclature, whose prices follow the stored profile.
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_explorer_controller.h"

#include <QCoreApplication>
#include <functional>
#include <string>

#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/modules/procedure_log/presentation/ccam/tests/simulation_panel_fixture.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

std::vector<QString> codesOf(const std::vector<ReferenceAct>& acts) {
  std::vector<QString> out;
  for (const auto& act : acts) out.push_back(act.code());
  return out;
}

// Puts an explorer over the real core while the test holds the controls: the debounce follows the
// manual clock, answers pass through the gate of the counting catalogs, and the date comes from
// the simulation. The explorer gets no profile store, so no billing profile plays a part. A test
// calls open() first, then searchFor() or the controller itself.
class ExplorerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself before it uses a core that is not ready.
    if (HasFatalFailure()) return;
    simulation_ = std::make_shared<SimulationController>(billing_, nullptr, nullptr, nullptr,
                                                         nullptr, kSimulationDate);
  }

  // Building the controller already asks for the information and the root; this turns the event
  // loop until the listing is in. The wait is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::shared_ptr<CcamExplorerController> open() {
    auto explorer =
        std::make_shared<CcamExplorerController>(catalogs_, nullptr, simulation_, clock_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer->loading(); }, 30000));
    return explorer;
  }

  // Types `text` and lets the debounce run out.
  void searchFor(CcamExplorerController& explorer, const QString& text) {
    explorer.search(text);
    // Advancing the clock by the whole delay sends the question; the answer then comes in real
    // time, through the event loop, so it needs a wait of its own.
    clock_.advance(CcamExplorerController::kSearchDelay);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer.loading(); }, 30000));
  }

  timing::ManualClock clock_;
  std::shared_ptr<CountingCatalogs> catalogs_ = std::make_shared<CountingCatalogs>();
  std::shared_ptr<GatedBilling> billing_ = std::make_shared<GatedBilling>(
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>()),
      std::make_shared<repositories::LocalChanges>());
  std::shared_ptr<SimulationController> simulation_;
};

TEST_F(ExplorerTest, OpeningAsksTheInformationAndTheRootOnceAtTheSimulationDate) {
  auto explorer = open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return explorer->info().has_value(); }, 30000));
  EXPECT_EQ(catalogs_->infoCalls, 1);
  ASSERT_EQ(catalogs_->chapterCalls.size(), 1u);
  EXPECT_EQ(catalogs_->chapterCalls[0], std::nullopt);
  EXPECT_EQ(catalogs_->chapterDates.at(0), kSimulationDate);
  ASSERT_TRUE(explorer->info());
  ASSERT_TRUE(explorer->listing());
  EXPECT_TRUE(explorer->listing()->path()->empty());
  EXPECT_FALSE(explorer->listing()->children()->empty());
  EXPECT_FALSE(explorer->error());

  // Opening a chapter, then an unknown one: the root again, no error; the
  // information is never asked again.
  const auto first = explorer->listing()->children()->front();
  await(explorer->openChapter(first.id()));
  ASSERT_EQ(explorer->listing()->path()->size(), 1u);
  EXPECT_EQ(explorer->listing()->path()->back().id(), first.id());
  await(explorer->openChapter(999999));
  EXPECT_TRUE(explorer->listing()->path()->empty());
  EXPECT_FALSE(explorer->error());
  EXPECT_FALSE(explorer->loading());
  EXPECT_EQ(catalogs_->infoCalls, 1);
}

TEST_F(ExplorerTest, TypingIsDebouncedAndAnEmptyOrBlankQueryAsksNothing) {
  auto explorer = open();
  explorer->search(QStringLiteral("m"));
  // loading() turns true at the key press, before a question is sent, and clearing the text turns
  // it off again without waiting for the clock.
  EXPECT_TRUE(explorer->loading());
  clock_.advance(timing::Millis(150));
  explorer->search(QString());
  EXPECT_FALSE(explorer->loading());
  explorer->search(QStringLiteral("   "));
  EXPECT_FALSE(explorer->searching());
  // A timer left by one of these texts would fire within this second and its question would be
  // counted. The zero counts below show that clearing the text cancels the timer, not just the
  // answer.
  clock_.advance(timing::Millis(1000));
  settle();
  EXPECT_EQ(catalogs_->searchCalls, 0);
  EXPECT_EQ(clock_.pending(), 0u);
  // Back on the listing it held, without asking the chapter again.
  EXPECT_EQ(catalogs_->chapterCalls.size(), 1u);
  EXPECT_FALSE(explorer->acts().empty() && explorer->listing()->children()->empty());

  // Keys within the delay make one question, for the last text.
  explorer->search(QStringLiteral("ménis"));
  // The 150 ms above sent nothing, so 100 ms is within the delay too: "ménis" is still waiting
  // when the next key replaces it, and the count goes from 0 to 1.
  clock_.advance(timing::Millis(100));
  searchFor(*explorer, QStringLiteral("ménisc"));
  EXPECT_EQ(catalogs_->searchCalls, 1);
}

TEST_F(ExplorerTest, TheMeniscectomiesComeFirstThenTheRepairs) {
  auto explorer = open();
  searchFor(*explorer, QStringLiteral("ménisc"));
  const auto codes = codesOf(explorer->acts());
  ASSERT_GE(codes.size(), 8u);
  const std::vector<QString> first(codes.begin(), codes.begin() + 4);
  EXPECT_EQ(first, (std::vector<QString>{"NFFA003", "NFFA001", "NFFC004", "NFFC003"}));
  for (const char* repair : {"NFEA002", "NFEC002", "NFEA001", "NFEC001"})
    EXPECT_NE(std::find(codes.begin() + 4, codes.end(), QString::fromLatin1(repair)), codes.end())
        << repair;
  EXPECT_TRUE(explorer->searching());
  // A label of what the list shows.
  EXPECT_EQ(explorer->labelOf(QStringLiteral("NFFC004")), explorer->acts()[2].label());
  EXPECT_EQ(explorer->labelOf(QStringLiteral("ZZZZ999")), std::nullopt);

  // One letter reaches the limit.
  searchFor(*explorer, QStringLiteral("a"));
  EXPECT_EQ(explorer->acts().size(), CcamExplorerController::kSearchLimit);
}

TEST_F(ExplorerTest, OnlyTheLatestListingQuestionIsAnswered) {
  auto explorer = open();
  const auto chapter = explorer->listing()->children()->front();
  // Holding starts after open(), so the root's answer is already in and the positions in the gate
  // count from here: 0 is the chapter, 1 the search.
  catalogs_->gate.holding = true;
  auto opening = explorer->openChapter(chapter.id());
  // A key makes the chapter answer stale at once.
  explorer->search(QStringLiteral("NFFC004"));
  clock_.advance(CcamExplorerController::kSearchDelay);
  ASSERT_EQ(catalogs_->gate.held(), 2);
  // The newer question is answered first and ends the loading. The chapter's older answer then
  // comes in last, and if it were accepted the listing's path would hold the chapter.
  catalogs_->gate.release(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer->loading(); }, 30000));
  catalogs_->gate.release(0);
  // openChapter()'s future finishes even when its answer is dropped as stale; otherwise this wait
  // would run out and throw.
  await(opening);
  settle();
  EXPECT_EQ(codesOf(explorer->acts()), std::vector<QString>{"NFFC004"});
  EXPECT_TRUE(explorer->listing()->path()->empty());
}

TEST_F(ExplorerTest, ADateChangeAsksTheListingAndTheSheetAgainAndNothingElseDoes) {
  auto explorer = open();
  const auto chapter = explorer->listing()->children()->front();
  await(explorer->openChapter(chapter.id()));
  await(explorer->select(QStringLiteral("NFFC004")));
  ASSERT_TRUE(explorer->details());
  const auto chapters = catalogs_->chapterCalls.size();
  const auto sheets = catalogs_->detailCalls.size();

  // Another change of the simulation asks nothing.
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFC004")));
  // The explorer follows the simulation for its date, and adding an act leaves the date as it is.
  // The pause gives an unwanted question time to show in the counts.
  settle();
  EXPECT_EQ(catalogs_->chapterCalls.size(), chapters);
  EXPECT_EQ(catalogs_->detailCalls.size(), sheets);

  const CalendarDate later(2026, 6, 15);
  simulation_->setDate(later);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !explorer->loading() && !explorer->loadingDetails(); }, 30000));
  ASSERT_EQ(catalogs_->chapterCalls.size(), chapters + 1);
  EXPECT_EQ(catalogs_->chapterCalls.back(), chapter.id());
  EXPECT_EQ(catalogs_->chapterDates.back(), later);
  ASSERT_EQ(catalogs_->detailCalls.size(), sheets + 1);
  EXPECT_EQ(catalogs_->detailDates.back(), later);
  EXPECT_EQ(explorer->date(), later);

  // While searching the search is asked again, after the delay.
  searchFor(*explorer, QStringLiteral("ménisc"));
  const int searches = catalogs_->searchCalls;
  // Going back to the first date is a change like any other. The search goes through the delay
  // again, so the clock has to be advanced before an answer can come.
  simulation_->setDate(kSimulationDate);
  EXPECT_TRUE(explorer->loading());
  clock_.advance(CcamExplorerController::kSearchDelay);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer->loading(); }, 30000));
  EXPECT_EQ(catalogs_->searchCalls, searches + 1);
  // Still the one extra chapter question of the first date change: while searching, a new date
  // does not ask the chapter.
  EXPECT_EQ(catalogs_->chapterCalls.size(), chapters + 1);
}

TEST_F(ExplorerTest, MovingTheSelectionStartsAtAnEndAndStopsAtTheOther) {
  auto explorer = open();
  EXPECT_EQ(explorer->moveSelection(1), std::nullopt);  // the root lists no act
  searchFor(*explorer, QStringLiteral("ménisc"));
  const auto codes = codesOf(explorer->acts());
  const int last = static_cast<int>(codes.size()) - 1;
  // With n codes found, the steps go: no selection to 0, 0 to 1, 1 to 0, -1 stays at 0, +n from 0
  // is cut to n - 1, and +1 stays there. moveSelection() returns the new place and sets selected()
  // at once, before the sheet's answer.
  struct Step {
    int delta;
    int expected;
  };
  // From no selection: +1 the first; then down, up, and at each end again.
  for (const auto& [delta, expected] : std::vector<Step>{
           {1, 0}, {1, 1}, {-1, 0}, {-1, 0}, {static_cast<int>(codes.size()), last}, {1, last}}) {
    EXPECT_EQ(explorer->moveSelection(delta), expected);
    EXPECT_EQ(explorer->selected(), codes[static_cast<std::size_t>(expected)]);
  }
  // A selection not in the list: -1 gives the last.
  await(explorer->select(QStringLiteral("NDCA002")));
  EXPECT_EQ(explorer->moveSelection(-1), last);
  // At an end the same act's sheet is asked again.
  const auto asked = catalogs_->detailCalls.size();
  explorer->moveSelection(1);
  EXPECT_EQ(catalogs_->detailCalls.size(), asked + 1);
}

// The second argument of select() marks an act followed from the sheet shown. It pushes the act
// being left, not the one opened, so after NFFC004, GELE001 and NFFA003 the history holds the
// first two. back() takes the last one off and shows it. A plain select() starts over and clears
// the history.
TEST_F(ExplorerTest, FollowingRelatedActsBuildsTheHistoryThatBackWalks) {
  auto explorer = open();
  await(explorer->select(QStringLiteral("NFFC004")));
  await(explorer->select(QStringLiteral("NFFC004"), true));  // the act shown: nothing pushed
  EXPECT_TRUE(explorer->history().empty());
  await(explorer->select(QStringLiteral("GELE001"), true));
  await(explorer->select(QStringLiteral("NFFA003"), true));
  EXPECT_EQ(explorer->history(), (std::vector<QString>{"NFFC004", "GELE001"}));
  EXPECT_TRUE(explorer->canGoBack());
  await(explorer->back());
  EXPECT_EQ(explorer->selected(), QStringLiteral("GELE001"));
  ASSERT_TRUE(explorer->details());
  EXPECT_EQ(explorer->details()->code(), QStringLiteral("GELE001"));
  await(explorer->back());
  EXPECT_EQ(explorer->selected(), QStringLiteral("NFFC004"));
  EXPECT_FALSE(explorer->canGoBack());

  // The related acts of the sheet give their labels.
  const auto& activities = *explorer->details()->activities();
  ASSERT_FALSE(activities.empty());
  ASSERT_FALSE(activities.front().complementaryActs()->empty());
  const auto related = activities.front().complementaryActs()->front();
  EXPECT_EQ(explorer->labelOf(related.code()), related.label());

  await(explorer->select(QStringLiteral("GELE001"), true));
  await(explorer->select(QStringLiteral("NFFA003")));
  EXPECT_TRUE(explorer->history().empty());
}

// The page tells each part of the explorer's state only when what it shows
// changed: an act opened tells the selection and the sheet, not the search
// or the list; a search tells the search and the list, and the selection
// only where the selected act's place in the list moved.
TEST_F(ExplorerTest, ThePageTellsEachPartOfTheExplorerOnlyWhenItChanged) {
  auto explorer = open();
  auto favorites =
      std::make_shared<FavoriteChaptersController>(std::make_shared<TestFavorites>(), simulation_);
  // The favourites are loaded before the page exists, so their arrival is not among the
  // notifications read below.
  awaitFinished(favorites->load());
  CcamPageModel page(explorer, favorites, simulation_);
  // Every answer in and every posted continuation run.
  const auto answered = [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->loading() && !explorer->loadingDetails(); },
                                30000));
    // Answers can leave continuations posted to the event loop after the loading flags are down;
    // running them here keeps their notifications in the step that caused them.
    QCoreApplication::sendPostedEvents();
  };
  answered();
  tavrel::testing::NotifiedProperties notified(&page);
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string expected;
  };
  // The order matters, since a step starts from the state the one before it left. canGoBack is
  // told where the history goes from empty to one act and back to empty. The search brings NFFC004
  // into the list, so its index changes though the act does not. Selecting NFFC004 once more runs
  // the sheet through its loading state, but the same sheet comes back, and neither it nor the
  // selection is told.
  const std::vector<Step> steps{
      {"an act opened", [&] { await(explorer->select(QStringLiteral("NFFC004"))); },
       "selected selectedIndex sheetState sheetMessage sheetNote sheet loadingDetails"},
      {"a related act followed", [&] { await(explorer->select(QStringLiteral("GELE001"), true)); },
       "selected selectedIndex sheetState sheetMessage sheetNote sheet loadingDetails canGoBack"},
      {"back", [&] { await(explorer->back()); },
       "selected selectedIndex sheetState sheetMessage sheetNote sheet loadingDetails canGoBack"},
      {"a search", [&] { searchFor(*explorer, QStringLiteral("ménisc")); },
       "query searching listState listMessage listHint caption selected selectedIndex"},
      {"the same act again", [&] { await(explorer->select(QStringLiteral("NFFC004"))); },
       "sheetState sheetMessage sheetNote loadingDetails"},
  };
  for (const Step& step : steps) {
    step.run();
    answered();
    EXPECT_EQ(notified.take(), step.expected) << step.what;
  }
}

// The core answers a code it does not find with a success that holds no act. That leaves no sheet,
// no error and no loading, a state apart from a failed call.
TEST_F(ExplorerTest, AnActNotInForceIsNoSheetAndNoError) {
  auto explorer = open();
  await(explorer->select(QStringLiteral("ZZZZ999")));
  EXPECT_FALSE(explorer->details());
  EXPECT_FALSE(explorer->detailsError());
  EXPECT_FALSE(explorer->loadingDetails());
}

TEST_F(ExplorerTest, AFailureKeepsTheListingAndIsRecorded) {
  auto explorer = open();
  const auto listing = explorer->listing();
  // Locking the vault makes the core refuse the calls that follow, which gives real failures for
  // the chapter and the sheet.
  ASSERT_TRUE(lock());
  await(explorer->openChapter(listing->children()->front().id()));
  ASSERT_TRUE(explorer->error());
  EXPECT_TRUE(explorer->listing()->path()->empty());
  await(explorer->select(QStringLiteral("NFFC004")));
  EXPECT_TRUE(explorer->detailsError());
  EXPECT_FALSE(explorer->details());
}

TEST_F(ExplorerTest, AnswersAfterDisposeChangeNothing) {
  auto explorer = open();
  catalogs_->gate.holding = true;
  const auto chapter = explorer->listing()->children()->front();
  // Neither future is awaited: the gate holds both answers, so a wait here would run into its
  // timeout.
  explorer->openChapter(chapter.id());
  explorer->select(QStringLiteral("NFFC004"));
  int notifications = 0;
  QObject::connect(explorer.get(), &CcamExplorerController::changed, [&] { ++notifications; });
  explorer->dispose();
  catalogs_->gate.releaseAll();
  settle(300);
  EXPECT_EQ(notifications, 0);
  EXPECT_TRUE(explorer->listing()->path()->empty());
  EXPECT_FALSE(explorer->details());
  // Nor does the simulation's date.
  simulation_->setDate(CalendarDate(2026, 6, 1));
  // The explorer keeps the date it had, 1 March 2026, because dispose() also cut it off from the
  // simulation's changes.
  EXPECT_EQ(explorer->date(), kSimulationDate);
}

// The seeder's nomenclature prices its acts in grid 7 for surgeons in
// sector one and grid 8 for sector two; without a profile it has no grid.
class FixtureExplorerTest : public SeededCoreTest {
 protected:
  std::optional<qint64> listedPrice(const CcamExplorerController& explorer, const QString& code) {
    for (const auto& act : explorer.acts())
      if (act.code() == code) return act.price();
    // An unpriced act and an act missing from the list both return nullopt, so the second also
    // fails the test; otherwise a check for no price would pass on an empty list.
    ADD_FAILURE() << "not listed: " << code.toStdString();
    return std::nullopt;
  }
  std::optional<quint16> sheetGrid(const CcamExplorerController& explorer) {
    if (!explorer.details() || !explorer.details()->grid()) return std::nullopt;
    return explorer.details()->grid()->number();
  }
  bool settled(const CcamExplorerController& explorer) {
    return !explorer.loading() && !explorer.loadingDetails();
  }

  timing::ManualClock clock_;
  std::shared_ptr<CountingCatalogs> catalogs_ = std::make_shared<CountingCatalogs>();
  std::shared_ptr<GatedBilling> billing_ = std::make_shared<GatedBilling>(
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>()),
      std::make_shared<repositories::LocalChanges>());
};

TEST_F(FixtureExplorerTest, SavingAProfileAsksTheListingOrSearchAndTheSheetAgain) {
  // The explorer watches this store: a saved profile makes it ask again for what it shows. The
  // store is refreshed first, so the explorer opens with the stored state already read.
  auto profiles = std::make_shared<billing::BillingProfileStore>(billing_);
  await(profiles->refresh());
  auto simulation = std::make_shared<SimulationController>(billing_, nullptr, nullptr, nullptr,
                                                           nullptr, kSimulationDate);
  CcamExplorerController explorer(catalogs_, profiles, simulation, clock_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(explorer); }, 30000));
  ASSERT_TRUE(explorer.listing());
  ASSERT_FALSE(explorer.listing()->children()->empty());
  const auto chapter = explorer.listing()->children()->front();
  await(explorer.openChapter(chapter.id()));
  await(explorer.select(QStringLiteral("AAAA001")));
  ASSERT_TRUE(explorer.details());
  // No profile means no grid, so the sheet names none and the list has no price for an act that
  // the seeder did price.
  EXPECT_EQ(sheetGrid(explorer), std::nullopt);
  EXPECT_EQ(listedPrice(explorer, QStringLiteral("AAAA001")), std::nullopt);
  const auto chapters = catalogs_->chapterCalls.size();
  const auto sheets = catalogs_->detailCalls.size();

  // On the chapter: the chapter and the sheet again, now in grid 7.
  ASSERT_TRUE(await(profiles->save(kSurgeonSectorOne)));
  // Being settled is not enough, since it is also true before the save has reached the explorer.
  // The wait therefore asks for a new sheet question too.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return settled(explorer) && catalogs_->detailCalls.size() > sheets; }, 30000));
  settle();
  ASSERT_EQ(catalogs_->chapterCalls.size(), chapters + 1);
  EXPECT_EQ(catalogs_->chapterCalls.back(), chapter.id());
  EXPECT_EQ(catalogs_->detailCalls.size(), sheets + 1);
  EXPECT_EQ(catalogs_->detailCalls.back(), QStringLiteral("AAAA001"));
  EXPECT_EQ(sheetGrid(explorer), 7);
  EXPECT_EQ(explorer.details()->activities()->front().phases()->front().price(), 10000);
  EXPECT_EQ(listedPrice(explorer, QStringLiteral("AAAA001")), 10000);

  // While searching: the search again once the delay ran out, not the
  // chapter; the sheet again, now in grid 8.
  explorer.search(QStringLiteral("acte"));
  clock_.advance(CcamExplorerController::kSearchDelay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(explorer); }, 30000));
  const int searches = catalogs_->searchCalls;
  ASSERT_TRUE(await(profiles->save(kSurgeonSectorTwo)));
  // The explorer has to have started its delay before the clock moves. Advanced too early, the
  // clock would have no timer to fire, and the one started afterwards would stay pending.
  ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.loading(); }, 30000));
  clock_.advance(CcamExplorerController::kSearchDelay);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return settled(explorer) && catalogs_->searchCalls > searches; }, 30000));
  settle();
  EXPECT_EQ(catalogs_->searchCalls, searches + 1);
  EXPECT_EQ(catalogs_->chapterCalls.size(), chapters + 1);
  // Two more sheets in all, one for each save; the search between them asked none. The chapter
  // count stays at the one question of the first save.
  EXPECT_EQ(catalogs_->detailCalls.size(), sheets + 2);
  EXPECT_EQ(sheetGrid(explorer), 8);
  explorer.dispose();
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Lives until the tests have run, since QTest::qWaitFor() and await() depend on its event loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
