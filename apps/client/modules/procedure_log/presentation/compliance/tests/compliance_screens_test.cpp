// The compliance page's texts, tracking card, dialogs' rules and
// controller, the controller on fake repositories answered by the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <utility>

#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_rows.h"
#include "client/modules/procedure_log/presentation/compliance/engagement_editor.h"
#include "client/modules/procedure_log/presentation/compliance/obligation_labels.h"
#include "client/modules/procedure_log/presentation/compliance/tracking_card_model.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::compliance {
namespace {

using namespace bridge;
using testing::failed;
using testing::HeldCalls;
using testing::T;

CalendarDate day(int y, int m, int d) { return CalendarDate(y, m, d); }

// Builds a position with the maximum fixed at 25 % and the minimum at 50 %, as the texts under
// test depend on the level, the gaps and the remaining amount. The level comes first here but
// after the gaps in the constructor.
TrackingPosition position(RespectLevel level, qint64 overGap, qint64 opposableGap,
                          qint64 remaining) {
  return TrackingPosition(2500, 5000, overGap, opposableGap, level, remaining);
}

// A gap is in hundredths of a point, so 150 reads 1,5. The plural starts at 2 as French wants it:
// 0 and 1,5 keep "point", 2,5 takes "points". Whole values drop the decimal, so 1000 is "10
// points".
TEST(ComplianceTexts, GapsCountWholePointsAndShowOneDecimal) {
  const std::pair<qint64, const char*> cases[] = {{100, "1 point"},
                                                  {150, "1,5 point"},
                                                  {250, "2,5 points"},
                                                  {0, "0 point"},
                                                  {1000, "10 points"}};
  for (const auto& [gap, text] : cases) EXPECT_EQ(complianceGap(gap), QString::fromUtf8(text));
}

// The sentence quotes the larger of the two gaps, whichever side it is on: 150 against 50 gives
// 1,5 point, 50 against 300 gives 3 points. The option decides what is lost: optam has a bonus and
// a share of the gains, optamAco only the share. At termination both options read the same. When
// respected, the remaining cents become euros, 123400 giving 1 234 €, and a negative remainder
// such as -500 is shown as 0 €.
TEST(ComplianceTexts, ThePositionNamesTheLargerGapAndWhatItCosts) {
  struct Case {
    TrackingPosition position;
    PracticeOption option;
    QString text;
  } cases[] = {
      {position(RespectLevel::respected, -200, -100, 123400), PracticeOption::optam,
       T(u"Vos engagements sont respectés. Sur la base actuelle, vous pouvez encore facturer "
         u"1\u202F234\u00A0€ de dépassement.")},
      {position(RespectLevel::respected, 0, 0, -500), PracticeOption::optamAco,
       T(u"Vos engagements sont respectés. Sur la base actuelle, vous pouvez encore facturer "
         u"0\u00A0€ de dépassement.")},
      {position(RespectLevel::gap, 150, 50, 0), PracticeOption::optam,
       T(u"Vous dépassez un engagement de 1,5 point. La prime et le partage des gains diminuent.")},
      {position(RespectLevel::gap, 50, 300, 0), PracticeOption::optamAco,
       T(u"Vous dépassez un engagement de 3 points. Le partage des gains diminue.")},
      {position(RespectLevel::beyond, 600, 0, 0), PracticeOption::optam,
       T(u"Vous dépassez un engagement de 6 points. La prime et le partage des gains sont "
         u"perdus.")},
      {position(RespectLevel::beyond, 600, 0, 0), PracticeOption::optamAco,
       T(u"Vous dépassez un engagement de 6 points. Le partage des gains est perdu.")},
      {position(RespectLevel::termination, 1100, 0, 0), PracticeOption::optamAco,
       T(u"Vous dépassez un engagement de 11 points. L\u2019Assurance Maladie peut résilier "
         u"l\u2019option et récupérer les sommes versées.")},
      {position(RespectLevel::termination, 1100, 0, 0), PracticeOption::optam,
       T(u"Vous dépassez un engagement de 11 points. L\u2019Assurance Maladie peut résilier "
         u"l\u2019option et récupérer les sommes versées.")},
  };
  for (const Case& c : cases) EXPECT_EQ(trackingRespect(c.position, c.option), c.text);
}

// Walks the ids by their index, 0 to 19, so an id left without a text fails with its number. An id
// added after these needs a higher bound here to be covered.
TEST(ComplianceTexts, EveryObligationHasATitleAndABody) {
  for (qint32 i = 0; i < 20; ++i) {
    // Checked before the cast below, so that the loop does not build an id outside the enum.
    ASSERT_TRUE(isComplianceObligationIdIndex(i));
    // The value is there for the bodies that quote one; the others have no use for it.
    const ComplianceObligation obligation(static_cast<ComplianceObligationId>(i),
                                          ComplianceObligationKind::rule, std::nullopt, 1000);
    EXPECT_FALSE(obligationTitle(obligation.id()).isEmpty()) << i;
    EXPECT_FALSE(obligationBody(obligation).isEmpty()) << i;
  }
  EXPECT_EQ(obligationTitle(ComplianceObligationId::notContractedReturn),
            "Retour dans la convention");
  EXPECT_EQ(obligationTitle(ComplianceObligationId::optamAmendments),
            T(u"Avenants aux taux d\u2019engagement"));
}

TEST(ComplianceTexts, ObligationValuesAreWrittenInTheirUnitAndAbsentOnesAsZero) {
  // Kind and date stay the same for each call, so the body varies with the id and the value alone.
  const auto body = [](ComplianceObligationId id, std::optional<qint64> value) {
    return obligationBody(
        ComplianceObligation(id, ComplianceObligationKind::rule, std::nullopt, value));
  };
  // The unit depends on the obligation: 7000 is cents and gives 70 €, while further down 175 is
  // tenths of a percent and gives 17,5 %, and 15000 is hundredths and gives 150 %.
  EXPECT_TRUE(body(ComplianceObligationId::writtenEstimate, 7000)
                  .startsWith(u"À partir de 70\u00A0€ de dépassement, remettez au patient"));
  EXPECT_TRUE(body(ComplianceObligationId::writtenEstimate, std::nullopt)
                  .startsWith(u"À partir de 0\u00A0€ de dépassement"));
  EXPECT_TRUE(body(ComplianceObligationId::outsideCarePathwayCap, 175)
                  .contains(u"plafonné à 17,5\u00A0% du tarif du parcours"));
  EXPECT_TRUE(body(ComplianceObligationId::excessivePracticeWatch, 15000)
                  .contains(u"Un taux supérieur à 150\u00A0% attire l\u2019attention."));
}

// The rate is in hundredths of a percent and the bar is a fraction of 100 %: 5625 / 10000 =
// 0.5625. Above 100 % the bar stays full, below zero or without a rate it stays empty. The tone
// looks at the gap only when there is a position: 0 is still a success, 10 a warning, and without
// a position the gauge is neutral.
TEST(TrackingCard, GaugesClampTheirBarAndToneByTheGap) {
  struct Case {
    std::optional<qint64> rate;
    bool hasPosition;
    qint64 gap;
    double fraction;
    const char* tone;
  } cases[] = {
      {5625, true, 0, 0.5625, "success"},
      {12000, true, 10, 1.0, "warning"},
      {-40, false, 0, 0.0, "primary"},
      {std::nullopt, false, 0, 0.0, "primary"},
  };
  for (const Case& c : cases) {
    const RateGauge gauge = rateGauge(c.rate, QString(), c.hasPosition, c.gap);
    EXPECT_DOUBLE_EQ(gauge.fraction, c.fraction);
    EXPECT_EQ(gauge.tone, c.tone);
  }
  // A missing rate is written as a dash, so it cannot be taken for a real rate of 0 %, although
  // both draw an empty bar.
  EXPECT_EQ(rateGauge(std::nullopt, QString(), false, 0).rateText, T(u"—"));
}

// A state without steps opens on one blank row to fill in. That row is incomplete and blocks the
// save, but removing it does not: result() then holds an empty list, which is a valid answer and
// differs from having no result at all.
TEST(EngagementEditor, ANewEngagementStartsWithOneEmptyRowThatCanBeRemoved) {
  EngagementEditor editor(EngagementState(makeList<EngagementStep>({}), 24));
  ASSERT_EQ(editor.rows().size(), 1u);
  EXPECT_FALSE(editor.canSave());
  editor.removeRow(editor.rows().front().identity);
  ASSERT_TRUE(editor.result());
  EXPECT_TRUE(editor.result()->empty());
}

// Follows one added row through the states that allow or block the save: incomplete, complete,
// with an unreadable rate, then on a date already taken.
TEST(EngagementEditor, RowsAreSavedSortedAndDuplicateDatesBlockTheSave) {
  EngagementEditor editor(
      EngagementState(makeList<EngagementStep>({EngagementStep(day(2025, 1, 1), 2500, 5000)}), 24));
  editor.addRow();
  const int added = editor.rows().back().identity;
  // Identities are handed out from 0 in order, so the stored row has 0 and the first added one 1.
  EXPECT_EQ(added, 1);
  editor.setStart(added, QDate(2024, 6, 1));
  // A date alone is not enough, both rates are needed too.
  EXPECT_FALSE(editor.canSave());
  editor.setMaxOverFeeRate(added, 1250);
  editor.setMinOpposableRate(added, 6000);
  ASSERT_TRUE(editor.result());
  // The added row is last on screen but first in the result, because 01/06/2024 comes before
  // 01/01/2025.
  EXPECT_EQ(*editor.result(),
            (std::vector<EngagementStep>{EngagementStep(day(2024, 6, 1), 1250, 6000),
                                         EngagementStep(day(2025, 1, 1), 2500, 5000)}));
  // A rate the field could not read clears the value.
  editor.setMinOpposableRate(added, -1);
  EXPECT_FALSE(editor.canSave());
  editor.setMinOpposableRate(added, 6000);

  // Both rows are complete again at this point, so the shared date is the only thing that blocks
  // the save.
  editor.setStart(added, QDate(2025, 1, 1));
  EXPECT_TRUE(editor.duplicateDates());
  EXPECT_FALSE(editor.canSave());
  // Removing a row keeps the others' identities.
  editor.removeRow(0);
  // Identity 0 is gone and the row left still answers to 1. With the clash removed it can be saved
  // on its own.
  ASSERT_EQ(editor.rows().size(), 1u);
  EXPECT_EQ(editor.rows().front().identity, added);
  EXPECT_TRUE(editor.canSave());
  editor.addRow();
  // The next identity is 2 although a single row was left: numbers are not derived from the row
  // count, which would have given 1 again and made two rows answer to it.
  EXPECT_EQ(editor.rows().back().identity, 2);
}

// The limit comes with the engagement state, here 24, and the text quotes it.
TEST(EngagementEditor, TheLimitStopsNewRowsUntilOneIsRemoved) {
  std::vector<EngagementStep> steps;
  // One step per year from 2000 to 2023, so no two dates are equal and the number of rows is all
  // that is tested.
  for (int i = 0; i < 24; ++i) steps.emplace_back(day(2000 + i, 1, 1), 2000, 5000);
  EngagementEditor editor(EngagementState(makeList(steps), 24));
  EXPECT_TRUE(editor.limitReached());
  EXPECT_EQ(editor.limitText(), "Vous avez atteint le nombre maximal de lignes (24).");
  // At the limit this does nothing: the count below stays at 24.
  editor.addRow();
  EXPECT_EQ(editor.rows().size(), 24u);
  editor.removeRow(3);
  EXPECT_FALSE(editor.limitReached());
}

// Each change of the rows tells the properties whose value it changed:
// the limit and the save with a new row, the duplicates with a date, the
// save once the row is complete, the limit again when a row goes.
TEST(EngagementEditor, EachChangeNotifiesOnlyWhatItChanged) {
  // The limit is 2, so a single added row reaches it and removing one leaves it again.
  EngagementEditor editor(
      EngagementState(makeList<EngagementStep>({EngagementStep(day(2025, 1, 1), 2500, 5000)}), 2));
  tavrel::testing::NotifiedProperties notified(&editor);
  editor.addRow();
  const int added = editor.rows().back().identity;
  // The new row is empty, so the editor goes from saveable to not saveable at the same moment as
  // it reaches the limit.
  EXPECT_EQ(notified.take(), "limitReached canSave");
  // The steps build on each other. The first date clashes with the stored row, but the save was
  // already blocked, so canSave is not told. The rate changes nothing visible while the other one
  // is missing. The new date ends the clash, the second rate completes the row, and removing row 0
  // frees a place while the save stays possible.
  const std::pair<std::function<void()>, std::string> steps[] = {
      {[&] { editor.setStart(added, QDate(2025, 1, 1)); }, "duplicateDates"},
      {[&] { editor.setMaxOverFeeRate(added, 1250); }, ""},
      {[&] { editor.setStart(added, QDate(2024, 6, 1)); }, "duplicateDates"},
      {[&] { editor.setMinOpposableRate(added, 6000); }, "canSave"},
      {[&] { editor.removeRow(0); }, "limitReached"},
  };
  for (const auto& [step, expected] : steps) {
    // take() is called after each step, so that the names of one step do not run into the next.
    step();
    EXPECT_EQ(notified.take(), expected);
  }
}

// Three outcomes: a number from 0 to 365 gives a value, an empty field gives neither value nor
// error, and the rest gives an error. Only the digits 0 to 9 are read, so a sign, a letter or a
// digit of another script is refused. The unit is singular for 0 and 1, and plural when there is
// no value to count.
TEST(PaymentDelayEntry, OnlyWholeDaysUpToTheMaximum) {
  const PaymentDelayEntry entry(365);
  struct Case {
    const char* text;
    std::optional<quint16> value;
    const char* unit;
    bool error;
  } cases[] = {
      {"", std::nullopt, "jours", false},
      {"0", 0, "jour", false},
      {"1", 1, "jour", false},
      {"30", 30, "jours", false},
      {"365", 365, "jours", false},
      {"366", std::nullopt, "jours", true},
      {"1a", std::nullopt, "jours", true},
      {"-1", std::nullopt, "jours", true},
      {"٣", std::nullopt, "jours", true},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(entry.valueOf(text), c.value) << c.text;
    EXPECT_EQ(entry.unitOf(text), c.unit) << c.text;
    // Only whether there is an error is compared here, its wording is checked once below.
    EXPECT_EQ(!entry.errorOf(text).isEmpty(), c.error) << c.text;
  }
  EXPECT_EQ(entry.errorOf("366"), "Saisissez un nombre de jours entre 0 et 365.");
}

// Keeps each call open until the test answers it, so a test decides when an answer arrives and in
// what order. The three loading calls also write their name to the shared log. Updates do not, as
// the log is for the sequence of a load.
class FakeCompliance : public repositories::ComplianceRepository {
 public:
  HeldCalls<Result<ObligationsState>> obligationCalls;
  HeldCalls<Result<TrackingReport>> trackingCalls;
  HeldCalls<Result<EngagementState>> engagementCalls;
  // Keeps the steps of each update next to its pending answer. updateEngagement() stores the
  // list's contents, so tests can compare them with a plain vector.
  HeldCalls<Result<EngagementState>, std::vector<EngagementStep>> updates;
  // Has to point to a log before the first load, since the loading calls write to it without a
  // check. The fixture's SetUp does this.
  std::vector<QString>* order = nullptr;

  QFuture<Result<ObligationsState>> obligations() override {
    order->push_back("obligations");
    return obligationCalls.take();
  }
  QFuture<Result<TrackingReport>> tracking() override {
    order->push_back("tracking");
    return trackingCalls.take();
  }
  QFuture<Result<EngagementState>> engagement() override {
    order->push_back("engagement");
    return engagementCalls.take();
  }
  QFuture<Result<EngagementState>> updateEngagement(const List<EngagementStep>& steps) override {
    return updates.take(*steps);
  }
};

// Same principle for the payment delay: loads and saves are held apart, and only a load writes to
// the log. The calls these tests do not set up fail at once with invalidInput.
class FakeAttention : public repositories::AttentionRepository {
 public:
  HeldCalls<Result<PaymentDelayState>> delays;
  HeldCalls<Result<PaymentDelayState>, quint16> saves;
  std::vector<QString>* order = nullptr;

  QFuture<Result<AttentionListing>> list(AttentionFilter) override {
    return no<AttentionListing>();
  }
  QFuture<Result<AttentionCounts>> counts() override { return no<AttentionCounts>(); }
  QFuture<Result<std::optional<AttentionRow>>> forProcedure(const QString&) override {
    return no<std::optional<AttentionRow>>();
  }
  QFuture<Result<PaymentDelayState>> paymentDelay() override {
    order->push_back("delay");
    return delays.take();
  }
  QFuture<Result<PaymentDelayState>> savePaymentDelay(quint16 days) override {
    return saves.take(days);
  }

 private:
  template <class T>
  static QFuture<Result<T>> no() {
    return QtFuture::makeReadyFuture(failed<T>(CoreErrorCode::invalidInput));
  }
};

// The order and kinds are mixed on purpose of the grouping test: the two rules are apart from each
// other, and writtenEstimate is allowed but also has a date, so it could fall in two sections.
ObligationsState obligationsOf(bool profileSet) {
  return ObligationsState(
      profileSet,
      makeList<ComplianceObligation>(
          {ComplianceObligation(ComplianceObligationId::feeDisplay, ComplianceObligationKind::rule,
                                std::nullopt, std::nullopt),
           ComplianceObligation(ComplianceObligationId::optamAccess,
                                ComplianceObligationKind::allowed, std::nullopt, std::nullopt),
           ComplianceObligation(ComplianceObligationId::writtenEstimate,
                                ComplianceObligationKind::allowed, day(2027, 1, 1), 7000),
           ComplianceObligation(ComplianceObligationId::tactAndMeasure,
                                ComplianceObligationKind::rule, std::nullopt, std::nullopt)}));
}

// Windows that differ only by their kind and number of procedures. The position is at termination
// whatever the rates are, which gives the card a danger tone.
TrackingWindow window(TrackingWindowKind kind, quint32 procedures) {
  return TrackingWindow(kind, day(2024, 6, 16), day(2025, 6, 15),
                        TrackingIndicators(procedures, 2, 1, 1, 1, 0, 0, 0, 5625, 3125),
                        position(RespectLevel::termination, 1100, 0, 0));
}

// Holds the rolling window with 3 procedures and the year to date with none. The previous year is
// left out, so selecting it finds no window.
TrackingReport trackingOf(TrackingMode mode) {
  return TrackingReport(15000, mode,
                        makeList<TrackingWindow>({window(TrackingWindowKind::rolling12Months, 3),
                                                  window(TrackingWindowKind::yearToDate, 0)}));
}

class ComplianceControllerTest : public ::testing::Test {
 protected:
  // Both fakes write to the same log, which is what makes the order across the two repositories
  // visible. It must be set before open(), as the constructor already makes the first call.
  void SetUp() override {
    compliance_->order = &order_;
    attention_->order = &order_;
  }
  // The first load is started by the constructor and stays pending on the fakes. The count begins
  // once the controller exists and covers the changed signal only, not those for the tracking or
  // the delay.
  std::unique_ptr<ComplianceController> open() {
    auto controller = std::make_unique<ComplianceController>(compliance_, attention_, nullptr);
    QObject::connect(controller.get(), &ComplianceController::changed, [this] { ++notified_; });
    return controller;
  }
  // Answers the latest load's four calls.
  void answerLoad(TrackingMode mode = TrackingMode::engaged, quint16 delay = 30) {
    // The order matters: each answer makes the controller send the next call, so the engagement
    // cannot be answered before the obligations, and the delay comes last.
    compliance_->obligationCalls.answerLast(obligationsOf(true));
    compliance_->engagementCalls.answerLast(EngagementState(
        makeList<EngagementStep>({EngagementStep(day(2025, 1, 1), 2500, 5000)}), 24));
    compliance_->trackingCalls.answerLast(trackingOf(mode));
    attention_->delays.answerLast(PaymentDelayState(delay, 365));
  }

  std::vector<QString> order_;
  std::shared_ptr<FakeCompliance> compliance_ = std::make_shared<FakeCompliance>();
  std::shared_ptr<FakeAttention> attention_ = std::make_shared<FakeAttention>();
  int notified_ = 0;
};

// Each call goes out only once the one before has been answered, and nothing is published until
// the last answer is in.
TEST_F(ComplianceControllerTest, TheFourLoadsRunOneAfterTheOther) {
  auto controller = open();
  EXPECT_TRUE(controller->loading());
  EXPECT_EQ(order_, std::vector<QString>{"obligations"});
  compliance_->obligationCalls.answer(0, obligationsOf(true));
  EXPECT_EQ(order_, (std::vector<QString>{"obligations", "engagement"}));
  // The obligations have been answered but are not shown yet: the load is applied as a whole.
  EXPECT_FALSE(controller->hasObligations());
  compliance_->engagementCalls.answer(0, EngagementState(makeList<EngagementStep>({}), 24));
  compliance_->trackingCalls.answer(0, trackingOf(TrackingMode::engaged));
  EXPECT_EQ(order_.back(), "delay");
  // Three answers out of four still count as loading.
  EXPECT_TRUE(controller->loading());
  attention_->delays.answer(0, PaymentDelayState(1, 365));
  EXPECT_FALSE(controller->loading());
  EXPECT_TRUE(controller->profileDefined());
  // A delay of one day takes the singular, "1 jour".
  EXPECT_EQ(controller->paymentDelayText(), T(u"1 jour après l\u2019intervention"));
}

// The same error has two effects: with nothing on the page it is what the user sees, with data
// already there the page stays as it was.
TEST_F(ComplianceControllerTest, AFailedFirstLoadShowsItsErrorAndALaterOneIsSilent) {
  auto controller = open();
  compliance_->obligationCalls.answer(0, failed<ObligationsState>(CoreErrorCode::locked));
  EXPECT_FALSE(controller->loading());
  EXPECT_FALSE(controller->hasObligations());
  // A failure ends the chain, so the calls after it are not sent.
  EXPECT_EQ(compliance_->engagementCalls.count(), 0u);
  EXPECT_EQ(controller->errorText(),
            errors::errorMessage(testing::coreError(CoreErrorCode::locked)));
  // The controller can recover from a failed first load by loading again.
  controller->reload();
  answerLoad();
  EXPECT_TRUE(controller->hasObligations());
  controller->reload();
  // This answer would turn profileDefined to false, but the next call fails, so it must be thrown
  // away with the rest of that load.
  compliance_->obligationCalls.answerLast(obligationsOf(false));
  compliance_->engagementCalls.answerLast(failed<EngagementState>(CoreErrorCode::locked));
  // The page keeps what it showed.
  EXPECT_TRUE(controller->profileDefined());
  EXPECT_EQ(controller->paymentDelayDays(), 30);
}

// A load tells what it changed: the first one the states it filled, the
// same answers again only the card and the delay (told with every load),
// a failed one its error as well.
TEST_F(ComplianceControllerTest, ALoadNotifiesWhatItChanged) {
  auto controller = open();
  tavrel::testing::NotifiedProperties notified(controller.get());
  // The properties behind the tracking and delay signals, which go out with each load, whether or
  // not a value differs.
  const std::string trackingAndDelay =
      "selectedWindow showsTracking trackingCard hasPaymentDelay paymentDelayText paymentDelay "
      "maxPaymentDelay";
  // The first answers fill an empty controller, so the states go from absent to present and
  // loading ends.
  answerLoad();
  EXPECT_EQ(notified.take(),
            "loading hasObligations profileDefined selectedWindow showsTracking trackingCard "
            "engagementSteps hasPaymentDelay paymentDelayText paymentDelay maxPaymentDelay "
            "obligationSections");
  controller->reload();
  // The same answers as before, so neither the obligations nor the engagement steps are told
  // again. Loading is not told either: a reload over shown data does not bring back the waiting
  // state.
  answerLoad();
  EXPECT_EQ(notified.take(), trackingAndDelay);
  controller->reload();
  compliance_->obligationCalls.answerLast(failed<ObligationsState>(CoreErrorCode::locked));
  EXPECT_EQ(notified.take(), "errorText " + trackingAndDelay);
}

// Two loads are open at once: obligations call 0 is from the constructor and call 1 from reload().
// Answers of the older one must not replace those of the newer, even when they arrive later.
TEST_F(ComplianceControllerTest, TheLatestLoadWins) {
  auto controller = open();
  controller->reload();
  // The second load answers in full, then the first one's answers arrive.
  compliance_->obligationCalls.answer(1, obligationsOf(true));
  compliance_->engagementCalls.answerLast(EngagementState(makeList<EngagementStep>({}), 24));
  compliance_->trackingCalls.answerLast(trackingOf(TrackingMode::engaged));
  attention_->delays.answerLast(PaymentDelayState(12, 365));
  // The late answers differ on purpose, no profile and a delay of 3 days, so that applying either
  // would show in the checks below.
  compliance_->obligationCalls.answer(0, obligationsOf(false));
  compliance_->engagementCalls.answerLast(EngagementState(makeList<EngagementStep>({}), 24));
  compliance_->trackingCalls.answerLast(trackingOf(TrackingMode::engaged));
  attention_->delays.answerLast(PaymentDelayState(3, 365));
  EXPECT_TRUE(controller->profileDefined());
  EXPECT_EQ(controller->paymentDelayDays(), 12);
}

// The card needs both a mode that applies and a report window of the selected kind. Each of the
// two is taken away in turn.
TEST_F(ComplianceControllerTest, TheTrackingCardFollowsModeAndWindow) {
  auto controller = open();
  answerLoad(TrackingMode::engaged);
  ASSERT_TRUE(controller->showsTracking());
  QVariantMap card = controller->trackingCard();
  // The rate of 5625 is in hundredths of a percent and keeps both decimals here, 56,25 %.
  EXPECT_EQ(card["overFee"].toMap()["rateText"], T(u"56,25\u00A0%"));
  EXPECT_EQ(card["frequency"], T(u"2 sur 3 interventions avec un dépassement."));
  EXPECT_EQ(card["positionTone"], "danger");
  EXPECT_EQ(card["excluded"], T(u"Non comptées\u202F: 1 à compléter, 1 sans tarif connu."));
  EXPECT_EQ(card["range"], "Du 16/06/2024 au 15/06/2025");
  controller->selectWindow(TrackingWindowKind::yearToDate);
  // The year to date has 0 procedures: the window exists, so the card stays, but it has nothing to
  // count.
  EXPECT_FALSE(controller->trackingCard()["counted"].toBool());
  controller->selectWindow(TrackingWindowKind::previousYear);
  // The report has no window for the previous year, so the card goes away.
  EXPECT_FALSE(controller->showsTracking());

  controller->reload();
  answerLoad(TrackingMode::notApplicable);
  // Back to a window that the report does have, so that the mode is the only reason left for
  // hiding the card.
  controller->selectWindow(TrackingWindowKind::rolling12Months);
  EXPECT_FALSE(controller->showsTracking());
  // Without a profile store there is no practice option, so no engagement.
  EXPECT_FALSE(controller->showsEngagement());
}

// Another window or a saved delay notifies only what shows it, so that the
// rest of the page is not read again; a load notifies everything.
TEST_F(ComplianceControllerTest, AWindowOrADelayNotifiesOnlyItsPart) {
  auto controller = open();
  // The spies are in place before the load is answered, so its own signals are part of the counts.
  QSignalSpy tracking(controller.get(), &ComplianceController::trackingChanged);
  QSignalSpy delay(controller.get(), &ComplianceController::paymentDelayChanged);
  answerLoad();
  // Four answers but one notification, as the load is applied in one go.
  EXPECT_EQ(notified_, 1);
  EXPECT_EQ(tracking.count(), 1);
  EXPECT_EQ(delay.count(), 1);

  controller->selectWindow(TrackingWindowKind::yearToDate);
  // Selecting the window already shown is ignored: the count of 2 is one for the load and one for
  // the first selection.
  controller->selectWindow(TrackingWindowKind::yearToDate);
  EXPECT_EQ(tracking.count(), 2);
  controller->submitPaymentDelay(0);
  attention_->saves.answer(0, PaymentDelayState(0, 365));
  // One for the load and one for the save. The tracking and the page as a whole are left alone.
  EXPECT_EQ(delay.count(), 2);
  EXPECT_EQ(tracking.count(), 2);
  EXPECT_EQ(notified_, 1);

  controller->dispose();
  // A different window from the current one, which would have told a change before dispose().
  controller->selectWindow(TrackingWindowKind::rolling12Months);
  EXPECT_EQ(tracking.count(), 2);
}

// A date wins over the kind: writtenEstimate is allowed, yet it appears under "À venir" and not
// again under "Possibilités". The rows of a section keep the order of the list.
TEST_F(ComplianceControllerTest, DatedObligationsAreOnlyUpcoming) {
  auto controller = open();
  answerLoad();
  const QVariantList sections = controller->obligationSections();
  ASSERT_EQ(sections.size(), 3);
  // Flattens a section to "title: row, row" so that its heading, its rows and their order are
  // compared in one go.
  const auto titles = [&](int i) {
    QStringList out;
    for (const QVariant& row : sections[i].value<ObligationSection>().rows) {
      out << row.value<ObligationRow>().title;
    }
    return sections[i].value<ObligationSection>().title + ": " + out.join(", ");
  };
  EXPECT_EQ(titles(0), T(u"À venir: Devis préalable"));
  EXPECT_EQ(titles(1), T(u"À respecter: Affichage des honoraires, Tact et mesure"));
  EXPECT_EQ(titles(2), T(u"Possibilités: Option de pratique tarifaire maîtrisée"));
  EXPECT_EQ(sections[0].value<ObligationSection>().rows[0].value<ObligationRow>().badge,
            T(u"À partir du 01/01/2027"));
}

// A saved engagement leads to a full reload, while a saved delay is taken from the save's own
// answer.
TEST_F(ComplianceControllerTest, SavingTheEngagementReloadsEverythingAndTheDelayOnlyItself) {
  auto controller = open();
  answerLoad();
  const std::vector<EngagementStep> steps{EngagementStep(day(2025, 1, 1), 2500, 5000)};
  auto saved = controller->saveEngagement(steps);
  ASSERT_EQ(compliance_->updates.count(), 1u);
  // The same list is saved again all the same.
  EXPECT_EQ(compliance_->updates.argument(0), steps);
  compliance_->updates.answer(0, EngagementState(makeList(steps), 24));
  // One call from the first load and one from the reload that the save started.
  EXPECT_EQ(compliance_->obligationCalls.count(), 2u);
  // The save has succeeded, but its future waits for the reload, so whoever waits on it finds the
  // new data on the page.
  EXPECT_FALSE(saved.isFinished());
  answerLoad();
  ASSERT_TRUE(saved.isFinished());
  EXPECT_TRUE(saved.result());

  // 30 is the delay already stored, so nothing is sent. The engagement above is sent even when
  // unchanged.
  controller->submitPaymentDelay(30);
  EXPECT_EQ(attention_->saves.count(), 0u);
  controller->submitPaymentDelay(0);
  ASSERT_EQ(attention_->saves.count(), 1u);
  attention_->saves.answer(0, PaymentDelayState(0, 365));
  // Zero days has a wording of its own instead of "0 jour".
  EXPECT_EQ(controller->paymentDelayText(), T(u"Dès le jour de l\u2019intervention"));
  // Still 2: the delay was saved without loading the page again.
  EXPECT_EQ(compliance_->obligationCalls.count(), 2u);
}

// Both saves report through the same signal, and neither the shown delay nor the number of loads
// moves.
TEST_F(ComplianceControllerTest, AFailedSaveIsToldAndChangesNothing) {
  auto controller = open();
  answerLoad();
  QStringList told;
  QObject::connect(controller.get(), &ComplianceController::saveFailed,
                   [&](const QString& message) { told << message; });
  // The editor comes as a plain pointer without a parent known here, so the test takes ownership
  // and frees it.
  std::unique_ptr<EngagementEditor> editor(controller->newEngagementEditor());
  ASSERT_TRUE(editor);
  // The editor holds the stored step untouched, which is complete, so the save goes through to the
  // repository and fails there.
  controller->saveEngagementFrom(editor.get());
  compliance_->updates.answer(0, failed<EngagementState>(CoreErrorCode::invalidInput));
  controller->submitPaymentDelay(45);
  attention_->saves.answer(0, failed<PaymentDelayState>(CoreErrorCode::locked));
  testing::settle();
  // One message per failed save, in the order of the answers: the engagement first, then the
  // delay.
  ASSERT_EQ(told.size(), 2);
  EXPECT_EQ(told[1], errors::errorMessage(testing::coreError(CoreErrorCode::locked)));
  // The 45 that was refused is not kept, the page still shows the stored 30.
  EXPECT_EQ(controller->paymentDelayDays(), 30);
  EXPECT_EQ(compliance_->obligationCalls.count(), 1u);
}

// The first load is still open when the controller is disposed, as when the page is closed early.
// The object is still alive, so it is dispose() and not the destructor that must make it ignore
// the answers.
TEST_F(ComplianceControllerTest, AfterDisposeLateAnswersAreDropped) {
  auto controller = open();
  controller->dispose();
  answerLoad();
  EXPECT_EQ(notified_, 0);
  EXPECT_FALSE(controller->hasObligations());
}

}  // namespace
}  // namespace tavrel::client::compliance

// A core application is enough, as these tests create no window. It is there before the tests run,
// so that settle() has an event loop to work with.
TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
