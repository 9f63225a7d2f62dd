// The simulation on the real core: what it accepts, which answer it keeps
// when requests overlap, what a failure leaves, and the draft and surgery
// type it makes.
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

// Runs the controller over a billing repository whose answers can be held back. The four other
// collaborators stay null, so these tests cover what needs no catalog, stored profile or inbox.
class SimulationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    simulation_ = std::make_shared<SimulationController>(billing_, nullptr, nullptr, nullptr,
                                                         nullptr, kSimulationDate);
  }

  // Waits for a first answer, quote or error. Once a quote is kept the condition holds at once, so
  // a test that expects a later answer has to wait on something else.
  void settleQuote() {
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return simulation_->quote() || simulation_->error(); }, 30000));
    settle();
  }

  std::shared_ptr<GatedBilling> billing_ = std::make_shared<GatedBilling>(
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>()),
      std::make_shared<repositories::LocalChanges>());
  std::shared_ptr<SimulationController> simulation_;
};

TEST_F(SimulationTest, CodesAreKeptTrimmedUpperCasedTwiceAtMostAndThirtyInAll) {
  // The spaces go and the letters are raised, so "  ab12345 " is stored as AB12345.
  EXPECT_TRUE(simulation_->add(QStringLiteral("  ab12345 ")));
  EXPECT_EQ(simulation_->codes(), QStringList{QStringLiteral("AB12345")});
  EXPECT_FALSE(simulation_->add(QStringLiteral("   ")));
  EXPECT_FALSE(simulation_->add(QString()));
  EXPECT_TRUE(simulation_->add(QStringLiteral("AB12345")));
  // The limit of two applies to the normalised code, so the lower-case form counts as a third
  // AB12345.
  EXPECT_FALSE(simulation_->add(QStringLiteral("ab12345")));
  EXPECT_EQ(simulation_->countOf(QStringLiteral("AB12345")), 2);
  // Removing by code takes both copies away, which leaves the simulation empty.
  simulation_->remove(QStringLiteral("AB12345"));
  EXPECT_TRUE(simulation_->isEmpty());

  // Padding to three digits gives ZZZZ000 to ZZZZ029: thirty different codes, so the limit of
  // thirty is reached without meeting the limit of two.
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(simulation_->add(QStringLiteral("ZZZZ%1").arg(i, 3, 10, QChar(u'0'))));
  EXPECT_TRUE(simulation_->isFull());
  EXPECT_FALSE(simulation_->add(QStringLiteral("NFFC004")));
  EXPECT_EQ(simulation_->count(), 30);

  // Makes a list of 31 acts, the thirty kept plus a copy of the first. Restore takes a whole list
  // instead of single adds, and must still stop at 30.
  auto longer = simulation_->acts();
  longer.push_back(longer.front());
  // Clear hands back the acts it removed, which is what a caller needs to undo it.
  const auto previous = simulation_->clear();
  EXPECT_EQ(previous.size(), 30u);
  simulation_->restore(longer);
  EXPECT_EQ(simulation_->count(), 30);

  // Labels are learnt and never forgotten.
  simulation_->clear();
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFC004"), QStringLiteral("Ménisque")));
  simulation_->clear();
  EXPECT_EQ(simulation_->labelOf(QStringLiteral("NFFC004")), QStringLiteral("Ménisque"));
}

TEST_F(SimulationTest, OnlyTheLatestRequestsAnswerIsKept) {
  // Each add asks for its own quote, so two requests are held: index 0 with one act and index 1
  // with two.
  billing_->gate.holding = true;
  simulation_->add(QStringLiteral("NFFC004"));
  simulation_->add(QStringLiteral("NFFA001"));
  ASSERT_EQ(billing_->gate.held(), 2);
  // The newer answer is let through first, so the older one arrives when a better quote is already
  // kept.
  billing_->gate.release(1);
  settleQuote();
  ASSERT_TRUE(simulation_->quote());
  EXPECT_EQ(simulation_->quote()->lines()->size(), 2u);
  billing_->gate.release(0);  // the older answer, one line
  // A dropped answer gives no event to wait for, so a fixed time is left in which it could wrongly
  // replace the quote.
  settle(300);
  EXPECT_EQ(simulation_->quote()->lines()->size(), 2u);
  ASSERT_TRUE(simulation_->lineAt(1));
  EXPECT_EQ(simulation_->lineAt(1)->code(), QStringLiteral("NFFA001"));
  // The core's labels are learnt.
  EXPECT_TRUE(simulation_->labelOf(QStringLiteral("NFFA001")));
}

TEST_F(SimulationTest, AFailureKeepsTheLastQuoteBesideItsError) {
  simulation_->add(QStringLiteral("NFFC004"));
  settleQuote();
  ASSERT_TRUE(simulation_->quote());
  ASSERT_FALSE(simulation_->error());
  const auto quote = simulation_->quote();
  // With the core locked, the next request fails while the quote obtained before is still kept.
  ASSERT_TRUE(lock());
  simulation_->setSex(Sex::female);
  // Waits for the error itself: settleQuote would return at once because the earlier quote is
  // still there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulation_->error().has_value(); }, 30000));
  EXPECT_EQ(simulation_->quote(), quote);
  // A change that changes nothing asks nothing.
  const int asked = billing_->simulations;
  // Both values are the ones already held, female from the step above and the date from SetUp, so
  // the count of requests must not move.
  simulation_->setSex(Sex::female);
  simulation_->setDate(kSimulationDate);
  EXPECT_EQ(billing_->simulations, asked);
  // Without acts the quote and the error go, and nothing is asked.
  simulation_->clear();
  EXPECT_FALSE(simulation_->quote());
  EXPECT_FALSE(simulation_->error());
  EXPECT_EQ(billing_->simulations, asked);
}

TEST_F(SimulationTest, WithoutAStoredProfileTheShippedActsAreNotPriced) {
  simulation_->add(QStringLiteral("NFFC004"));
  settleQuote();
  ASSERT_TRUE(simulation_->quote());
  ASSERT_TRUE(simulation_->lineAt(0));
  // The act has its line, yet the total is absent rather than zero: no amount could be worked out.
  EXPECT_FALSE(simulation_->quote()->total());
  bool missing = false;
  for (const auto& issue : *simulation_->quote()->issues())
    missing |= issue.kind() == BillingIssueKind::profileMissing;
  // The quote does carry the issue, so its absence from the list below comes from the controller
  // leaving it out.
  EXPECT_TRUE(missing);
  // The missing profile is not among the issues the panel lists.
  for (const auto& issue : simulation_->allIssues())
    EXPECT_NE(issue.kind(), BillingIssueKind::profileMissing);
}

TEST_F(SimulationTest, TheCodesAndTheDateAreNotifiedEachOnlyWhenTheyChange) {
  // Made once the controller exists, so what its construction notified is not in the first step's
  // result.
  tavrel::testing::NotifiedProperties notifications(simulation_.get());
  struct Step {
    const char* what;
    std::function<void()> run;
    // The property names joined by spaces. They are compared as one string, so their order counts
    // too; an empty string means that nothing was notified.
    std::string notified;
  };
  // The steps build on each other: "the same date" repeats the one set just before it, and the
  // last step removes the act added by the first.
  const std::vector<Step> steps{
      {"an act", [&] { simulation_->add(QStringLiteral("NFFC004")); },
       "count isEmpty isFull codes"},
      {"its quote", [&] { settleQuote(); }, ""},
      {"its activity", [&] { simulation_->setActivity(0, 1); }, ""},
      {"another date", [&] { simulation_->setQDate(QDate(2025, 3, 1)); }, "date"},
      {"the same date", [&] { simulation_->setQDate(QDate(2025, 3, 1)); }, ""},
      {"the act removed", [&] { simulation_->removeAt(0); }, "count isEmpty isFull codes"},
  };
  for (const auto& step : steps) {
    step.run();
    // Taking the names after each step leaves the next step with its own notifications.
    EXPECT_EQ(notifications.take(), step.notified) << step.what;
  }
}

TEST_F(SimulationTest, AfterDisposeNothingChanges) {
  billing_->gate.holding = true;
  // The request is sent and held before the counter is connected, so the notifications of the add
  // itself are not counted.
  simulation_->add(QStringLiteral("NFFC004"));
  int notifications = 0;
  QObject::connect(simulation_.get(), &SimulationController::changed, [&] { ++notifications; });
  // Disposed with a request still out: its answer comes afterwards and must neither set a quote
  // nor notify.
  simulation_->dispose();
  billing_->gate.releaseAll();
  settle(300);
  EXPECT_FALSE(simulation_->quote());
  EXPECT_EQ(notifications, 0);
}

// With the module's real stores and the journal's inbox.
class SimulationWithStores : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The catalog and profile stores come first because the controller takes both. They share the
    // repositories the controller uses, so what one of them saves is there for the others.
    catalogs_ = std::make_shared<catalogs::CatalogStore>(
        std::make_shared<repositories::CoreCatalogRepository>(), procedures_);
    profiles_ = std::make_shared<billing::BillingProfileStore>(billing_);
    simulation_ = std::make_shared<SimulationController>(billing_, catalogs_, profiles_,
                                                         procedures_, inbox_, kSimulationDate);
  }
  // Stricter than the wait of the other fixture: the last act must have its line, so a quote made
  // for a shorter list does not end it. It needs at least one act, since it reads index count() -
  // 1, and an error alone makes it run out of time.
  void settleQuote() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return simulation_->quote() && simulation_->lineAt(simulation_->count() - 1); },
        30000));
  }
  // Gives an empty id for a code the catalog lacks, which then fails the comparison with a real
  // id.
  QString idOf(const QString& code) {
    for (const auto& item : catalogs_->items(CatalogKind::codification))
      if (item.code() == code) return item.id();
    return {};
  }

  // Members are initialised in the order they are declared, so the monitor and the changes must
  // stay above the repositories that take them.
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<GatedBilling> billing_ = std::make_shared<GatedBilling>(monitor_, changes_);
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  std::shared_ptr<journal::ProcedureDraftInbox> inbox_ =
      std::make_shared<journal::ProcedureDraftInbox>();
  std::shared_ptr<catalogs::CatalogStore> catalogs_;
  std::shared_ptr<billing::BillingProfileStore> profiles_;
  std::shared_ptr<SimulationController> simulation_;
};

TEST_F(SimulationWithStores, TheDraftTakesTheDateAndTheActsInBillingOrder) {
  simulation_->setLaterality(Laterality::left);
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFC004")));
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFA001")));
  settleQuote();
  // The expected order is taken from the controller before the draft is made, not written into the
  // test.
  std::vector<QString> ordered;
  for (const auto& [index, act] : simulation_->actsInBillingOrder()) ordered.push_back(act.code());
  const auto prepared = await(simulation_->prepareProcedure());
  ASSERT_TRUE(prepared) << describe(prepared.error()).toStdString();
  // The result says that the preparation succeeded; the draft itself is left in the inbox.
  ASSERT_TRUE(inbox_->draft);
  const auto& draft = *inbox_->draft;
  EXPECT_EQ(draft.surgeryDate(), kSimulationDate);
  EXPECT_EQ(draft.laterality(), Laterality::left);
  ASSERT_EQ(draft.acts()->size(), 2u);
  // The draft names its acts by catalog id, so each code is turned into its id before the
  // comparison.
  for (std::size_t i = 0; i < ordered.size(); ++i)
    EXPECT_EQ((*draft.acts())[i].actId(), idOf(ordered[i])) << ordered[i].toStdString();
}

TEST_F(SimulationWithStores, ASurgeryTypeGainsWhatItLacksOfTheSimulation) {
  const auto act = await(catalogs_->addReferenceAct(QStringLiteral("NFFC004")));
  ASSERT_TRUE(act);
  const auto type = await(catalogs_->ensure(CatalogKind::surgeryType, QStringLiteral("Ménisque")));
  ASSERT_TRUE(type);
  // The stored type holds the act once, while the simulation below holds it twice.
  ASSERT_TRUE(await(catalogs_->setActs(type->id(), makeList<QString>({act->id()}))));
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFC004")));
  ASSERT_TRUE(simulation_->add(QStringLiteral("NFFC004")));
  const auto saved = await(simulation_->createSurgeryType(QStringLiteral("Ménisque")));
  ASSERT_TRUE(saved) << describe(saved.error()).toStdString();
  // The same id shows that the type of that label was completed instead of a second one being
  // made.
  EXPECT_EQ(saved->id(), type->id());
  // The type had one NFFC004 and the simulation has two, so one is added: copies are counted, not
  // just codes.
  EXPECT_EQ(*saved->actIds(), (std::vector<QString>{act->id(), act->id()}));
  // Again: nothing is lacking, nothing changes.
  const auto again = await(simulation_->createSurgeryType(QStringLiteral("Ménisque")));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->actIds()->size(), 2u);
}

TEST_F(SimulationWithStores, AnOverrideEqualToTheStoredProfileIsNone) {
  const BillingProfile profile(Specialty::surgeryObstetrics, ConventionSector::one,
                               PracticeOption::none);
  ASSERT_TRUE(await(profiles_->save(profile)));
  simulation_->overrideProfile(profile);
  // The profile asked for is the one just stored, so there is nothing to override.
  EXPECT_FALSE(simulation_->profileOverride());
  // An override that the user then stores as their profile goes away.
  const BillingProfile other(Specialty::surgeryObstetrics, ConventionSector::two,
                             PracticeOption::none);
  // Differs from the stored profile by its sector, two instead of one, so this one is kept as an
  // override.
  simulation_->overrideProfile(other);
  ASSERT_TRUE(simulation_->profileOverride());
  ASSERT_TRUE(await(simulation_->saveProfileOverride()));
  // The override may still be there when the save returns, so its going is waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !simulation_->profileOverride(); }, 30000));
  // The profile in force stays the same throughout: first it came from the override, now from the
  // store.
  EXPECT_EQ(simulation_->profile(), other);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must exist before the tests run: the answers of the core and the timed waits are handled by
  // its event loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
