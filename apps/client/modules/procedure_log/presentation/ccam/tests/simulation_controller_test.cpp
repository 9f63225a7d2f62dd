// The simulation on the real core: what it accepts, which answer it keeps
// when requests overlap, what a failure leaves, and the draft and surgery
// type it makes.
#include "presentation/ccam/simulator/simulation_controller.h"

#include <QCoreApplication>

#include "presentation/ccam/tests/ccam_fixture.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

class SimulationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    simulation_ = std::make_shared<SimulationController>(billing_, nullptr, nullptr, nullptr,
                                                         nullptr, kSimulationDate);
  }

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
  EXPECT_TRUE(simulation_->add(QStringLiteral("  ab12345 ")));
  EXPECT_EQ(simulation_->codes(), QStringList{QStringLiteral("AB12345")});
  EXPECT_FALSE(simulation_->add(QStringLiteral("   ")));
  EXPECT_FALSE(simulation_->add(QString()));
  EXPECT_TRUE(simulation_->add(QStringLiteral("AB12345")));
  EXPECT_FALSE(simulation_->add(QStringLiteral("ab12345")));
  EXPECT_EQ(simulation_->countOf(QStringLiteral("AB12345")), 2);
  simulation_->remove(QStringLiteral("AB12345"));
  EXPECT_TRUE(simulation_->isEmpty());

  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(simulation_->add(QStringLiteral("ZZZZ%1").arg(i, 3, 10, QChar(u'0'))));
  EXPECT_TRUE(simulation_->isFull());
  EXPECT_FALSE(simulation_->add(QStringLiteral("NFFC004")));
  EXPECT_EQ(simulation_->count(), 30);

  auto longer = simulation_->acts();
  longer.push_back(longer.front());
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
  billing_->gate.holding = true;
  simulation_->add(QStringLiteral("NFFC004"));
  simulation_->add(QStringLiteral("NFFA001"));
  ASSERT_EQ(billing_->gate.held(), 2);
  billing_->gate.release(1);
  settleQuote();
  ASSERT_TRUE(simulation_->quote());
  EXPECT_EQ(simulation_->quote()->lines()->size(), 2u);
  billing_->gate.release(0);  // the older answer, one line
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
  ASSERT_TRUE(lock());
  simulation_->setSex(Sex::female);
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulation_->error().has_value(); }, 30000));
  EXPECT_EQ(simulation_->quote(), quote);
  // A change that changes nothing asks nothing.
  const int asked = billing_->simulations;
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
  EXPECT_FALSE(simulation_->quote()->total());
  bool missing = false;
  for (const auto& issue : *simulation_->quote()->issues())
    missing |= issue.kind() == BillingIssueKind::profileMissing;
  EXPECT_TRUE(missing);
  // The missing profile is not among the issues the panel lists.
  for (const auto& issue : simulation_->allIssues())
    EXPECT_NE(issue.kind(), BillingIssueKind::profileMissing);
}

TEST_F(SimulationTest, AfterDisposeNothingChanges) {
  billing_->gate.holding = true;
  simulation_->add(QStringLiteral("NFFC004"));
  int notifications = 0;
  QObject::connect(simulation_.get(), &SimulationController::changed, [&] { ++notifications; });
  simulation_->dispose();
  billing_->gate.releaseAll();
  settle(300);
  EXPECT_FALSE(simulation_->quote());
  EXPECT_EQ(notifications, 0);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
