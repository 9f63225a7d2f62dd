// The compliance page's controller on the real core over the tracking log
// on 2025-06-15 (sector two under OPTAM, engaged at 30 % / 50 % from 2024
// and 25 % / 55 % from 2025): the rolling window's rates, frequency,
// position and the procedures left out; the previous year respected; the
// obligation cards; an engagement saved out of order comes back sorted, an
// emptied one leaves the tracking observed only; an unchanged delay is not
// sent. Each case runs in a process of its own under a fixed date.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>

#include "client/foundation/repositories/attention_repository.h"
#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/compliance_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_rows.h"
#include "seeded_core.h"

namespace tavrel::client::compliance {
namespace {

using namespace bridge;

// Makes a QString from a UTF-16 literal, so that expected texts can spell out characters such as
// the no-break space before a percent sign.
QString T(const char16_t* text) { return QString::fromUtf16(text); }

// Runs the event loop while it waits, for up to 30 seconds, so that answers delivered through the
// loop can arrive. The cancelled state is checked before result(), because a cancelled future may
// hold no result to read.
template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 30000) || future.isCanceled())
    throw std::runtime_error("the core did not answer");
  return future.result();
}

// Builds the controller on real repositories over a core seeded with the tracking log. The members
// are initialised in the order of their declaration, so changes_ and monitor_ must stay above the
// repositories that take them.
class ComplianceCoreTest : public ::testing::Test {
 protected:
  // Opens the core once for the suite, before any fixture is made; a non-empty string is the
  // reason it failed.
  static void SetUpTestSuite() {
    const QString failure = testing::openSeededCore(QStringLiteral("tracking"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  // Waits for the billing profile before making the controller, so that the controller starts with
  // a known profile. The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<ComplianceController> open() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return profiles_->profile().has_value(); }, 30000));
    auto controller = std::make_unique<ComplianceController>(compliance_, attention_, profiles_);
    settle(*controller);
    return controller;
  }

  static void settle(const ComplianceController& controller) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.loading(); }, 30000));
    // Keeps processing events for a moment after loading ends, so that updates still in the queue
    // are delivered before the case reads the controller.
    QTest::qWait(20);
  }

  std::shared_ptr<repositories::LocalChanges> changes_ =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<sync::SyncMonitor> monitor_ =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::CoreComplianceRepository> compliance_ =
      std::make_shared<repositories::CoreComplianceRepository>();
  std::shared_ptr<repositories::CoreAttentionRepository> attention_ =
      std::make_shared<repositories::CoreAttentionRepository>(changes_);
  std::shared_ptr<billing::BillingProfileStore> profiles_ =
      std::make_shared<billing::BillingProfileStore>(
          std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_));
};

TEST_F(ComplianceCoreTest, TheRollingWindowAndThePreviousYear) {
  auto controller = open();
  ASSERT_TRUE(controller->tracking()) << controller->errorText().toStdString();
  EXPECT_EQ(controller->tracking()->mode(), TrackingMode::engaged);
  ASSERT_TRUE(controller->showsTracking());
  ASSERT_TRUE(controller->showsEngagement());
  EXPECT_EQ(controller->engagementSteps().size(), 2);
  QVariantMap card = controller->trackingCard();
  EXPECT_EQ(card["overFee"].toMap()["rateText"], T(u"56,25\u00A0%"));
  EXPECT_EQ(card["opposable"].toMap()["rateText"], T(u"31,25\u00A0%"));
  EXPECT_EQ(card["frequency"], T(u"2 sur 3 interventions avec un dépassement."));
  // Against either engaged step both gaps are wide: 56,25 % is 31,25 points above a maximum of 25
  // % and 26,25 above 30 %, while 31,25 % is 23,75 points below a minimum of 55 % and 18,75 below
  // 50 %.
  EXPECT_EQ(card["positionTone"], "danger");
  EXPECT_EQ(card["excluded"], T(u"Non comptées\u202F: 1 à compléter, 1 sans tarif connu."));

  controller->selectWindow(TrackingWindowKind::previousYear);
  card = controller->trackingCard();
  EXPECT_EQ(card["positionTone"], "success");
  // A respected position names the over-fee still possible, so the amount is looked for inside the
  // sentence.
  EXPECT_TRUE(card["positionText"].toString().contains(T(u"40\u00A0€")))
      << card["positionText"].toString().toStdString();

  QStringList titles;
  for (const QVariant& section : controller->obligationSections()) {
    // The colon marks section titles, so that a lookup in the flat list cannot take an
    // obligation's title for a section's.
    titles << section.value<ObligationSection>().title + ":";
    for (const QVariant& row : section.value<ObligationSection>().rows)
      titles << row.value<ObligationRow>().title;
  }
  // Nothing dated is still to come on 2025-06-15; the engagement's own
  // obligations are there under OPTAM.
  ASSERT_FALSE(titles.isEmpty());
  EXPECT_EQ(titles.front(), T(u"À respecter:"));
  EXPECT_TRUE(titles.contains(T(u"Engagements de l’option")));
  EXPECT_TRUE(titles.contains(T(u"Possibilités:")));
  EXPECT_FALSE(titles.contains(T(u"À venir:")));
}

TEST_F(ComplianceCoreTest, AnEngagementSavedOutOfOrderComesBackSortedAndAnEmptyOneObserves) {
  auto controller = open();
  // Sent as 2025, 2023, 2024, so neither the order sent nor its reverse would pass the checks
  // below.
  const auto saved =
      await(controller->saveEngagement({EngagementStep(CalendarDate(2025, 1, 1), 2500, 5500),
                                        EngagementStep(CalendarDate(2023, 1, 1), 3500, 4500),
                                        EngagementStep(CalendarDate(2024, 1, 1), 3000, 5000)}));
  ASSERT_TRUE(saved) << describe(saved.error()).toStdString();
  settle(*controller);
  const auto stored = await(compliance_->engagement());
  ASSERT_TRUE(stored);
  // An ASSERT, because the at() calls below need three steps.
  ASSERT_EQ(stored->steps()->size(), 3u);
  EXPECT_EQ(stored->steps()->at(0).from(), CalendarDate(2023, 1, 1));
  EXPECT_EQ(stored->steps()->at(2).from(), CalendarDate(2025, 1, 1));
  // The limit EngagementEditor takes for its rows: at 24 it adds no more.
  EXPECT_EQ(stored->maxSteps(), 24);

  // An empty list is a valid engagement, and the one the editor gives once its last row is
  // removed.
  ASSERT_TRUE(await(controller->saveEngagement({})));
  settle(*controller);
  ASSERT_TRUE(controller->tracking());
  EXPECT_EQ(controller->tracking()->mode(), TrackingMode::observedOnly);
}

// Submits the delay already shown, then a different one, and expects only the second to change the
// page.
TEST_F(ComplianceCoreTest, AnUnchangedDelayIsNotSent) {
  auto controller = open();
  ASSERT_TRUE(controller->hasPaymentDelay());
  const int days = controller->paymentDelayDays();
  controller->submitPaymentDelay(days);
  settle(*controller);
  EXPECT_EQ(controller->paymentDelayDays(), days);
  // Picks a value that differs from the seeded one whatever that is: 45 when it is 30, otherwise
  // 30.
  controller->submitPaymentDelay(days == 30 ? 45 : 30);
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller->paymentDelayDays() != days; }, 30000));
  // Reads the delay back through the repository, so the check does not rest on the controller's
  // own copy.
  const auto stored = await(attention_->paymentDelay());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->days(), days == 30 ? 45 : 30);
}

}  // namespace
}  // namespace tavrel::client::compliance

// InitGoogleTest comes first because it parses the flag tested next. The application object must
// exist before the cases run, since their waits need its event loop.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases runs none of them, so it needs no application object.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
