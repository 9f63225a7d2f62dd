// The billing profile store on the real core: what a refresh, a save and
// a remote change publish, which answer wins when requests overlap, and
// which properties each step tells.
#include "client/modules/procedure_log/data/billing_profile_store.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>
#include <string>

#include "client/foundation/repositories/billing_repository.h"
#include "client/modules/procedure_log/presentation/billing/tests/core_fixture.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::billing {
namespace {

using testing::await;
using testing::settle;

// The core's repository with its answers passed through a gate.
class GatedBillingRepository : public repositories::CoreBillingRepository {
 public:
  using CoreBillingRepository::CoreBillingRepository;
  testing::AnswerGate gate;
  bool failReads = false;

  QFuture<Result<BillingProfileState>> profile() override {
    return gate.pass(CoreBillingRepository::profile());
  }
  QFuture<Result<RedevanceState>> redevance() override {
    return gate.pass(CoreBillingRepository::redevance());
  }
  QFuture<Result<BillingProfileState>> updateProfile(const BillingProfile& p) override {
    return gate.pass(CoreBillingRepository::updateProfile(p));
  }
  QFuture<Result<RedevanceState>> updateRedevance(const RedevanceSchedule& s) override {
    return gate.pass(CoreBillingRepository::updateRedevance(s));
  }
};

const BillingProfile kSurgeon(bridge::Specialty::surgeryObstetrics, bridge::ConventionSector::two,
                              bridge::PracticeOption::optam);
const BillingProfile kAnesthetist(bridge::Specialty::anesthesia, bridge::ConventionSector::one,
                                  bridge::PracticeOption::none);

RedevanceSchedule rate(quint16 base) {
  return RedevanceSchedule(base, bridge::makeList<bridge::RedevanceChange>({}));
}

class BillingProfileStoreTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    repository_ = std::make_shared<GatedBillingRepository>(monitor_, changes_);
  }

  std::unique_ptr<BillingProfileStore> makeStore() {
    auto store = std::make_unique<BillingProfileStore>(repository_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->profile().has_value(); }, 30000));
    return store;
  }

  std::shared_ptr<GatedBillingRepository> repository_;
};

TEST_F(BillingProfileStoreTest, LoadsSavesAndFollowsRemoteChanges) {
  auto store = makeStore();
  EXPECT_FALSE(store->hasProfile());
  EXPECT_TRUE(store->profileSummary().isEmpty());
  ASSERT_TRUE(store->redevance().has_value());
  EXPECT_EQ(store->redevanceLine(), QStringLiteral("Aucune redevance"));
  EXPECT_TRUE(store->redevanceChanges().isEmpty());
  QSignalSpy changed(store.get(), &BillingProfileStore::changed);

  const auto saved = await(store->save(kSurgeon));
  ASSERT_TRUE(saved) << bridge::describe(saved.error()).toStdString();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(store->profile()->profile(), kSurgeon);
  EXPECT_EQ(store->profileSummary(),
            QStringLiteral("Chirurgie ou gynécologie-obstétrique · Secteur 2 · OPTAM"));
  EXPECT_EQ(store->gridCaption().isEmpty(), !store->profile()->grid().has_value());

  const auto stored = await(store->saveRedevance(rate(1500)));
  ASSERT_TRUE(stored) << bridge::describe(stored.error()).toStdString();
  EXPECT_EQ(store->currentRate(), 1500);
  EXPECT_EQ(store->redevanceLine(), QStringLiteral("Taux actuel : 15\u00A0%"));
  EXPECT_EQ(changed.count(), 2);
  // A zero rate with a dated change still reads as a rate, with its count.
  const auto dated = await(store->saveRedevance(
      RedevanceSchedule(0, bridge::makeList<bridge::RedevanceChange>(
                               {bridge::RedevanceChange(bridge::CalendarDate(2099, 1, 1), 500)}))));
  ASSERT_TRUE(dated) << bridge::describe(dated.error()).toStdString();
  EXPECT_EQ(store->redevanceLine(), QStringLiteral("Taux actuel : 0\u00A0%"));
  EXPECT_EQ(store->redevanceChanges(), QStringLiteral("1 changement de taux daté"));
  EXPECT_EQ(changed.count(), 3);

  // Another device's change: stored behind the store's back, then
  // announced as a remote change of the profile document.
  ASSERT_TRUE(await(bridge::updateBillingProfile(kAnesthetist)));
  emit monitor_->remoteChange(QStringLiteral("system"));
  settle();
  EXPECT_EQ(store->profile()->profile(), kSurgeon);
  emit monitor_->remoteChange(QStringLiteral("procedure_log.profile"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 4; }, 30000));
  EXPECT_EQ(store->profile()->profile(), kAnesthetist);
  // "*" means changes were missed: it reloads too.
  emit monitor_->remoteChange(QStringLiteral("*"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 5; }, 30000));
}

// The profile's and the redevance's properties are told apart, each only
// when what it shows changed; `changed` follows every state published.
TEST_F(BillingProfileStoreTest, EachStateTellsItsOwnPropertiesWhenTheyChanged) {
  auto store = makeStore();
  tavrel::testing::NotifiedProperties notified(store.get());
  QSignalSpy changed(store.get(), &BillingProfileStore::changed);
  const std::string profile = "hasProfile profileSummary gridLabel gridCaption";
  const std::string redevance = "hasRedevance currentRate redevanceLine redevanceChanges";
  const struct {
    const char* step;
    std::function<void()> act;
    std::string notified;
  } steps[] = {
      {"a profile", [&] { ASSERT_TRUE(await(store->save(kSurgeon))); }, profile},
      {"the same profile again", [&] { ASSERT_TRUE(await(store->save(kSurgeon))); }, ""},
      {"a rate", [&] { ASSERT_TRUE(await(store->saveRedevance(rate(1500)))); }, redevance},
      {"another profile", [&] { ASSERT_TRUE(await(store->save(kAnesthetist))); }, profile},
      {"a refresh of what is shown", [&] { await(store->refresh()); }, ""},
  };
  for (const auto& step : steps) {
    changed.clear();
    step.act();
    EXPECT_EQ(notified.take(), step.notified) << step.step;
    EXPECT_EQ(changed.count(), 1) << step.step;
  }
}

TEST_F(BillingProfileStoreTest, AFailedRefreshOrSaveChangesNothingAndTellsNoOne) {
  auto store = makeStore();
  ASSERT_TRUE(await(store->save(kSurgeon)));
  QSignalSpy changed(store.get(), &BillingProfileStore::changed);

  ASSERT_TRUE(bridge::lock());
  await(store->refresh());
  const auto refused = await(store->save(kAnesthetist));
  EXPECT_FALSE(refused);
  EXPECT_FALSE(await(store->saveRedevance(rate(100))));
  settle();
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(store->profile()->profile(), kSurgeon);
}

TEST_F(BillingProfileStoreTest, AnOlderAnswerNeverReplacesANewerState) {
  auto store = makeStore();
  QSignalSpy changed(store.get(), &BillingProfileStore::changed);
  repository_->gate.closed = true;

  // A refresh (profile and redevance held), then a profile save that
  // answers first: the refresh's late profile is dropped, its redevance
  // still applies.
  auto refreshed = store->refresh();
  repository_->gate.awaitAnswered();
  auto saved = store->save(kSurgeon);
  ASSERT_EQ(repository_->gate.held(), 3u);
  repository_->gate.release(2);
  ASSERT_TRUE(await(saved));
  EXPECT_EQ(store->profile()->profile(), kSurgeon);
  repository_->gate.release(0);
  repository_->gate.release(0);
  await(refreshed);
  EXPECT_EQ(store->profile()->profile(), kSurgeon);
  EXPECT_EQ(changed.count(), 2);

  // Two saves answered in reverse order: the later one's state stays, and
  // the earlier one still completes for its caller.
  auto first = store->save(kAnesthetist);
  auto second = store->save(kSurgeon);
  repository_->gate.release(1);
  ASSERT_TRUE(await(second));
  repository_->gate.release(0);
  // The core may run the two writes in either order, so only the store's
  // side is fixed: the overtaken save completes, and changes nothing here.
  ASSERT_TRUE(await(first));
  EXPECT_EQ(store->profile()->profile(), kSurgeon);

  // The same for the redevance, independent of the profile's numbering.
  auto lowRate = store->saveRedevance(rate(100));
  auto profileAfter = store->save(kAnesthetist);
  repository_->gate.release(1);
  repository_->gate.release(0);
  ASSERT_TRUE(await(lowRate));
  ASSERT_TRUE(await(profileAfter));
  EXPECT_EQ(store->currentRate(), 100);
  EXPECT_EQ(store->profile()->profile(), kAnesthetist);
}

TEST_F(BillingProfileStoreTest, AnswersAfterDisposeAreDropped) {
  auto store = makeStore();
  QSignalSpy changed(store.get(), &BillingProfileStore::changed);
  repository_->gate.closed = true;
  auto refreshed = store->refresh();
  auto saved = store->save(kSurgeon);
  store->dispose();
  while (repository_->gate.held() > 0) repository_->gate.release(0);
  await(refreshed);
  // The save is stored and reported to its caller, but not published.
  ASSERT_TRUE(await(saved));
  EXPECT_FALSE(store->hasProfile());
  emit monitor_->remoteChange(QStringLiteral("procedure_log.profile"));
  settle();
  EXPECT_EQ(repository_->gate.held(), 0u);
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace tavrel::client::billing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
