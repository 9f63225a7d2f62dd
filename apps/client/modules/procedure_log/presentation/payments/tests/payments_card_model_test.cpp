// The payments card's state over a small in-memory procedure: where a
// draft starts from, what a suggestion changes, editing, deletion with its
// undo, and when the settled switch and its notice show.
#include "client/modules/procedure_log/presentation/payments/payments_card_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::payments {
namespace {

using bridge::PaymentInput;
using bridge::PaymentKind;
using bridge::PaymentStatus;
using bridge::PaymentSuggestion;
using bridge::PaymentSummary;

// The procedure's side of the card, as plain lists; the editor controller
// plays this part in the application.
class Procedure : public PaymentLedger {
 public:
  std::vector<PaymentInput> payments;
  bool isSettled = false;
  // Set by hand: adding or removing payments does not recompute it, so a test assigns the summary
  // it needs and then calls `refresh` on the card.
  std::optional<PaymentSummary> summary;
  int ids = 0;

  std::vector<PaymentInput> paymentsByDate() const override {
    // Sorts a copy, so `payments` stays in the order of insertion.
    auto out = payments;
    std::stable_sort(out.begin(), out.end(), [](const PaymentInput& a, const PaymentInput& b) {
      const auto key = [](const PaymentInput& p) {
        // 2 June 2025 becomes 20250602; months and days stay below 100, so comparing the numbers
        // compares the dates.
        return p.date().year() * 10000 + static_cast<int>(p.date().month()) * 100 +
               static_cast<int>(p.date().day());
      };
      // Payments of one day are ordered by id as text, which would put "p10" before "p2".
      return key(a) != key(b) ? key(a) < key(b) : a.id() < b.id();
    });
    return out;
  }
  bool canAddPayment() const override { return payments.size() < 50; }
  // The counter only goes up, so the id of a removed payment is not given out again.
  QString newPaymentId() override { return QStringLiteral("p%1").arg(++ids); }
  void addPayment(const PaymentInput& p) override { payments.push_back(p); }
  // A payment whose id is not held is ignored, never added.
  void updatePayment(const PaymentInput& p) override {
    for (auto& held : payments) {
      if (held.id() == p.id()) held = p;
    }
  }
  void removePayment(const QString& id) override {
    std::erase_if(payments, [&](const PaymentInput& p) { return p.id() == id; });
  }
  // Restoring a payment still held adds no second copy. A restored one goes to the end, and
  // `paymentsByDate` puts it back in its place.
  void restorePayment(const PaymentInput& p) override {
    if (std::none_of(payments.begin(), payments.end(),
                     [&](const PaymentInput& held) { return held.id() == p.id(); })) {
      payments.push_back(p);
    }
  }
  bool settled() const override { return isSettled; }
  void setSettled(bool s) override { isSettled = s; }
  std::optional<PaymentSummary> paymentSummary() const override { return summary; }
};

PaymentSummary summaryOf(std::optional<qint64> due, qint64 received, PaymentStatus status,
                         std::vector<PaymentSuggestion> suggestions = {}) {
  // Without an amount due there is no balance either. With one it may be negative: 10000 due and
  // 12500 received give -2500, and the positive balance passed below is then 0.
  const std::optional<qint64> balance =
      due.has_value() ? std::optional<qint64>(*due - received) : std::nullopt;
  return PaymentSummary(due, 0, due, received, balance, std::max<qint64>(0, balance.value_or(0)),
                        false, status, bridge::makeList(std::move(suggestions)));
}

// A fixed clock, so that the expected dates do not depend on the day of the run; the time of day
// must not show in a draft.
const QDateTime kNow(QDate(2025, 6, 2), QTime(15, 30));

// The ledger's summary is replaced twice, each time followed by `refresh`, because the card starts
// a draft from its own copy.
TEST(PaymentsCardModel, ADraftStartsFromTheBalanceOrASuggestion) {
  Procedure procedure;
  PaymentsCardModel card(procedure, [] { return kNow; });
  // Before any quote: no summary, a draft dated today without amount.
  EXPECT_FALSE(card.hasSummary());
  card.startDraft();
  EXPECT_EQ(card.draft()->date(), QDate(2025, 6, 2));
  EXPECT_FALSE(card.draft()->cents().has_value());

  procedure.summary = summaryOf(
      15000, 0, PaymentStatus::unpaid,
      {PaymentSuggestion(PaymentKind::overFee, 4000), PaymentSuggestion(std::nullopt, 15000)});
  card.refresh();
  // Read while the first draft is still open: starting another over it must raise the serial, or
  // the form would keep its old fields.
  const int serial = card.serial();
  card.startDraft();
  EXPECT_EQ(card.draft()->cents(), 15000);
  EXPECT_GT(card.serial(), serial);
  // A suggestion while composing changes only the amount and the kind.
  card.setDraftReference(QStringLiteral("Chèque"));
  // Index 0 is the suggestion of 4000 with `overFee`, replacing the 15000 taken from the balance.
  card.pickSuggestion(0);
  EXPECT_EQ(card.draft()->cents(), 4000);
  EXPECT_EQ(card.draft()->kind(), PaymentKind::overFee);
  EXPECT_EQ(card.draft()->reference(), QStringLiteral("Chèque"));

  // More received than due: "Excédent" without sign, and a draft without amount.
  procedure.summary = summaryOf(10000, 12500, PaymentStatus::paid);
  card.refresh();
  EXPECT_EQ(card.summary().balanceLabel(), QStringLiteral("Excédent"));
  // The balance of -2500 cents appears as 25 without a sign, with a no-break space before the euro
  // sign.
  EXPECT_EQ(card.summary().balance(), QStringLiteral("25\u00A0€"));
  // The positive balance is 0 here, below the one cent needed to prefill an amount.
  card.startDraft();
  EXPECT_FALSE(card.draft()->cents().has_value());
}

// One payment goes through its whole life, so each part relies on what the part before left in the
// procedure.
TEST(PaymentsCardModel, SubmitEditDeleteAndUndo) {
  Procedure procedure;
  procedure.summary =
      summaryOf(20000, 0, PaymentStatus::unpaid, {PaymentSuggestion(std::nullopt, 20000)});
  PaymentsCardModel card(procedure, [] { return kNow; });
  card.startDraft();
  // Replaces the 20000 prefilled from the balance. The refused submit leaves the draft open, and
  // the next lines correct that same draft.
  card.setDraftCents(0);
  card.submit();
  EXPECT_TRUE(procedure.payments.empty()) << "0 cents is not submitted";
  card.setDraftCents(5000);
  card.setDraftDate(QVariant());  // the required date keeps its value
  card.submit();
  ASSERT_EQ(procedure.payments.size(), 1u);
  // The id "p1" also shows that the refused submit drew none, otherwise this would be "p2".
  EXPECT_EQ(procedure.payments[0].id(), QStringLiteral("p1"));
  EXPECT_FALSE(card.composing());

  // Editing keeps the id and hides the suggestions.
  card.edit(QStringLiteral("p1"));
  EXPECT_FALSE(card.showSuggestions());
  card.setDraftCents(6000);
  card.submit();
  ASSERT_EQ(procedure.payments.size(), 1u);
  EXPECT_EQ(procedure.payments[0].amount(), 6000);
  // The form is closed again and the summary still carries its suggestion, as this procedure does
  // not recompute it.
  EXPECT_TRUE(card.showSuggestions());

  // Deleting the payment being edited closes its form; the undo restores
  // only the payment last removed.
  card.edit(QStringLiteral("p1"));
  card.remove(QStringLiteral("p1"));
  EXPECT_FALSE(card.composing());
  EXPECT_TRUE(procedure.payments.empty());
  // An id other than the kept one neither restores anything nor uses up the kept payment, so the
  // next undo still works.
  card.undoRemove(QStringLiteral("other"));
  EXPECT_TRUE(procedure.payments.empty());
  card.undoRemove(QStringLiteral("p1"));
  ASSERT_EQ(procedure.payments.size(), 1u);
  // The first undo dropped the kept payment, so there is nothing left to put back.
  card.undoRemove(QStringLiteral("p1"));
  EXPECT_EQ(procedure.payments.size(), 1u);
}

// Goes through the switch's cases: hidden when paid and not marked, shown for a partial payment,
// and still shown when paid but marked, so that the mark can be taken off.
TEST(PaymentsCardModel, TheSettledSwitchAndItsNotice) {
  Procedure procedure;
  PaymentsCardModel card(procedure, [] { return kNow; });
  procedure.summary = summaryOf(10000, 10000, PaymentStatus::paid);
  card.refresh();
  EXPECT_FALSE(card.showSettledSwitch()) << "paid and not marked";
  procedure.summary = summaryOf(10000, 7000, PaymentStatus::partial);
  card.refresh();
  EXPECT_TRUE(card.showSettledSwitch());
  // 3000 cents are missing here already, but without the mark there is no notice.
  EXPECT_TRUE(card.settledNotice().isEmpty());
  card.setSettled(true);
  // The status becomes paid although 3000 cents are open, which the notice below words as 30 €.
  procedure.summary = summaryOf(10000, 7000, PaymentStatus::paid);
  card.refresh();
  EXPECT_TRUE(card.showSettledSwitch());
  EXPECT_EQ(card.settledNotice(),
            QStringLiteral("Marqué comme payé avec 30\u00A0€ de moins que le total dû."));
}

// Each step notifies the properties whose values it changed, and only
// those: the summary, the list, the settled switch, the open draft and each
// of its fields on their own.
TEST(PaymentsCardModel, EachStepNotifiesWhatItChangedOnly) {
  Procedure procedure;
  PaymentsCardModel card(procedure, [] { return kNow; });
  // Attached once the card exists, so what the constructor announces is not counted.
  tavrel::testing::NotifiedProperties notified(&card);
  const std::vector<PaymentSuggestion> suggestions{PaymentSuggestion(std::nullopt, 10000)};
  const auto quote = [&](qint64 received, PaymentStatus status) {
    // `received` and `status` are captured by value because the returned step runs after this call
    // has ended; the captured references are to locals of the test, which outlive the steps.
    return [&procedure, &card, &suggestions, received, status] {
      procedure.summary = summaryOf(10000, received, status, suggestions);
      card.refresh();
    };
  };
  // `notified` holds the names of the notified properties in the order the card declares them, not
  // in the order of the signals. Properties that share a signal appear together, even when only
  // one of them changed.
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string notified;
  };
  // The steps run in sequence on one card, each from the state the one before left, so moving or
  // removing one changes what later ones should notify. Submitting tells nothing of the summary,
  // since the procedure's stays the same until the next quote; that quote in turn leaves out
  // `showSuggestions`, which was true already.
  const std::vector<Step> steps{
      {"the procedure read again, as it was", [&] { card.refresh(); }, ""},
      {"a quote", quote(0, PaymentStatus::unpaid), "hasSummary summary showSuggestions"},
      {"the same quote", quote(0, PaymentStatus::unpaid), ""},
      {"a new draft", [&] { card.startDraft(); }, "composing draftId draftDate draftCents serial"},
      {"its reference", [&] { card.setDraftReference(QStringLiteral("Chèque 12")); },
       "draftReference"},
      {"its kind", [&] { card.setDraftKind(static_cast<int>(PaymentKind::overFee)); }, "draftKind"},
      {"the same kind", [&] { card.setDraftKind(static_cast<int>(PaymentKind::overFee)); }, ""},
      {"its amount", [&] { card.setDraftCents(qint64(4000)); }, "draftCents"},
      {"its date", [&] { card.setDraftDate(QDate(2025, 6, 1)); }, "draftDate"},
      {"submitted", [&] { card.submit(); },
       "payments canAddPayment composing draftId draftDate draftCents draftReference draftKind "
       "serial"},
      {"the quote counts it", quote(4000, PaymentStatus::partial), "hasSummary summary"},
      {"the payment edited", [&] { card.edit(QStringLiteral("p1")); },
       "composing draftId draftDate draftCents draftReference draftKind serial showSuggestions"},
      {"cancelled", [&] { card.cancel(); },
       "composing draftId draftDate draftCents draftReference draftKind serial showSuggestions"},
      {"settled", [&] { card.setSettled(true); }, "settled showSettledSwitch settledNotice"},
      {"removed", [&] { card.remove(QStringLiteral("p1")); }, "payments canAddPayment"},
      {"put back", [&] { card.undoRemove(QStringLiteral("p1")); }, "payments canAddPayment"},
      {"put back again", [&] { card.undoRemove(QStringLiteral("p1")); }, ""},
  };
  for (const auto& step : steps) {
    step.run();
    // Taken after every step, so that each comparison covers that step alone; the step's text
    // names it in a failure.
    EXPECT_EQ(notified.take(), step.notified) << step.what;
  }
}

}  // namespace
}  // namespace tavrel::client::payments

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
