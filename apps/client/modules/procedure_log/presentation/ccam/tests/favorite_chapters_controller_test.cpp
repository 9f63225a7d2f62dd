// The favourite chapters on the real core: optimistic changes, their
// rollback when the core refuses, and the reloads that bring the core's
// list (its order, a change made on another device, another date).
#include "client/modules/procedure_log/presentation/ccam/favorites/favorite_chapters_controller.h"

#include <QCoreApplication>

#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

// Keeps the order of the list, so the comparisons below check the order of the favourites as well
// as which ones there are.
std::vector<quint32> idsOf(const std::vector<ReferenceChapter>& chapters) {
  std::vector<quint32> out;
  for (const auto& chapter : chapters) out.push_back(chapter.id());
  return out;
}

class FavoritesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // An ASSERT that fails in the base SetUp leaves that function alone, so without this check the
    // rest would run on a half-made fixture.
    if (HasFatalFailure()) return;
    // The five collaborators can be null because these tests use nothing of the simulation but its
    // date.
    simulation_ = std::make_shared<SimulationController>(nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, kSimulationDate);
    const auto root = await(referenceChapter(std::nullopt, kSimulationDate));
    // Two things can be absent here: the call's result, when it failed, and the optional chapter
    // inside a successful result.
    ASSERT_TRUE(root && root->has_value());
    chapters_ = *(*root)->children();
    // The tests index chapters 0 to 2, so a shorter list has to stop here.
    ASSERT_GE(chapters_.size(), 3u);
    controller_ = std::make_shared<FavoriteChaptersController>(favorites_, simulation_);
    // The first load ends before the test body starts, so it is neither held by the gate nor mixed
    // into the counts a test takes.
    await(controller_->load());
  }

  std::shared_ptr<TestFavorites> favorites_ = std::make_shared<TestFavorites>();
  std::shared_ptr<SimulationController> simulation_;
  std::vector<ReferenceChapter> chapters_;
  std::shared_ptr<FavoriteChaptersController> controller_;
};

TEST_F(FavoritesTest, AStarShowsAtOnceAtTheEndThenTheCoresOrderComes) {
  EXPECT_TRUE(controller_->favorites().empty());
  const auto& later = chapters_[2];
  const auto& earlier = chapters_[0];
  // Index 2 is starred before index 0, so the order of starring differs from the order of the
  // chapters.
  ASSERT_TRUE(await(controller_->setFavorite(later, true)));
  auto adding = controller_->setFavorite(earlier, true);
  // Read before the future is awaited: this is the list as changed locally, with the new star
  // appended.
  EXPECT_EQ(idsOf(controller_->favorites()), (std::vector{later.id(), earlier.id()}));
  EXPECT_TRUE(controller_->contains(earlier.id()));
  ASSERT_TRUE(await(adding));
  const auto stored = await(favoriteChapters(kSimulationDate));
  ASSERT_TRUE(stored);
  EXPECT_EQ(idsOf(controller_->favorites()), idsOf(**stored));

  // Unstarring shows at once; asking for the state it has asks nothing.
  auto removing = controller_->setFavorite(later, false);
  EXPECT_FALSE(controller_->contains(later.id()));
  ASSERT_TRUE(await(removing));
  // The later chapter is now unstarred and the earlier one starred, so both calls below ask for
  // what already holds: they succeed and the count stays.
  const int stores = favorites_->stores;
  ASSERT_TRUE(await(controller_->setFavorite(later, false)));
  ASSERT_TRUE(await(controller_->setFavorite(earlier, true)));
  EXPECT_EQ(favorites_->stores, stores);
}

// The core answers calls in parallel: a star and its unstar sent together
// could be stored the other way round, so the second waits for the first.
TEST_F(FavoritesTest, QuickChangesReachTheCoreOneAfterTheOtherAndTheLastHolds) {
  const auto& chapter = chapters_[1];
  favorites_->gate.holding = true;
  auto starring = controller_->setFavorite(chapter, true);
  auto unstarring = controller_->setFavorite(chapter, false);
  auto starringAgain = controller_->setFavorite(chapter, true);
  EXPECT_TRUE(controller_->contains(chapter.id()));
  // Three changes were asked for and one store was made: the other two wait behind the held one,
  // while the list already shows the last state asked for.
  EXPECT_EQ(favorites_->stores, 1);
  // Holding stops before the release, so the queued stores pass straight through. Otherwise they
  // would be held in turn and the awaits below could not finish.
  favorites_->gate.holding = false;
  favorites_->gate.release(0);
  ASSERT_TRUE(await(starring));
  ASSERT_TRUE(await(unstarring));
  ASSERT_TRUE(await(starringAgain));
  // The queue is not shortened, although the first and the last change ask for the same state.
  EXPECT_EQ(favorites_->stores, 3);
  const auto stored = await(favoriteChapters(kSimulationDate));
  ASSERT_TRUE(stored);
  EXPECT_EQ(idsOf(**stored), (std::vector{chapter.id()}));
  EXPECT_EQ(idsOf(controller_->favorites()), (std::vector{chapter.id()}));
}

// The page goes while its first change is with the core: the change made
// after it is still stored, after the first.
TEST_F(FavoritesTest, AChangeWaitingWhenThePageGoesStillReachesTheCore) {
  const auto& chapter = chapters_[2];
  favorites_->gate.holding = true;
  auto starring = controller_->setFavorite(chapter, true);
  auto unstarring = controller_->setFavorite(chapter, false);
  EXPECT_EQ(favorites_->stores, 1);
  // Drops the test's reference to the controller while one change is held and another still waits.
  controller_.reset();
  favorites_->gate.holding = false;
  favorites_->gate.release(0);
  // The second change is stored after the first, so waiting for it covers both.
  ASSERT_TRUE(await(unstarring));
  EXPECT_EQ(favorites_->stores, 2);
  const auto stored = await(favoriteChapters(kSimulationDate));
  ASSERT_TRUE(stored);
  // A star then an unstar leaves nothing. The chapter would still be listed if the second change
  // were lost or had overtaken the first.
  EXPECT_EQ(idsOf(**stored), std::vector<quint32>{});
}

TEST_F(FavoritesTest, ARefusedChangeIsUndoneAndFailsWithTheCoresError) {
  // Built by hand with an id the core refuses, so the star shows locally and then has to be taken
  // back.
  const ReferenceChapter unknown(999999, QStringLiteral("99.99"), QStringLiteral("Inconnu"), 0);
  int notifications = 0;
  QObject::connect(controller_.get(), &FavoriteChaptersController::changed,
                   [&] { ++notifications; });
  auto setting = controller_->setFavorite(unknown, true);
  EXPECT_TRUE(controller_->contains(unknown.id()));
  const auto result = await(setting);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<CoreError>(result.error()));
  EXPECT_FALSE(controller_->contains(unknown.id()));
  // One notification for the star shown and one for its undoing; more are allowed.
  EXPECT_GE(notifications, 2);
}

TEST_F(FavoritesTest, RemoteChangesAndANewDateReload) {
  // Goes to the core past the controller, which learns of it through the remote change below.
  ASSERT_TRUE(await(setChapterFavorite(chapters_[1].id(), true)));  // another device
  favorites_->remoteChange();
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller_->contains(chapters_[1].id()); }, 30000));
  const int loads = favorites_->loads;
  simulation_->setDate(kSimulationDate);  // the same date: nothing
  EXPECT_EQ(favorites_->loads, loads);
  simulation_->setDate(CalendarDate(2026, 5, 1));
  // The count is read at once, without waiting: a load is counted when it is asked for.
  EXPECT_EQ(favorites_->loads, loads + 1);
}

TEST_F(FavoritesTest, ALoadStartedBeforeALocalChangeNeverOverwritesIt) {
  favorites_->gate.holding = true;
  auto stale = controller_->load();  // answers the empty list, late
  // The load already caught stays held while later calls pass, so the star below is stored before
  // the old answer arrives.
  favorites_->gate.holding = false;
  ASSERT_TRUE(await(controller_->setFavorite(chapters_[0], true)));
  favorites_->gate.releaseAll();
  await(stale);
  // Gives the late answer time to be applied. Had it been kept, the list would be empty instead of
  // holding chapter 0.
  settle();
  EXPECT_EQ(idsOf(controller_->favorites()), std::vector{chapters_[0].id()});
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest takes its own flags out of argv first. The application must exist before the tests
  // run, because their waits turn its event loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
