// The collection desk: the list's items, and its controller on fake
// repositories whose answers the test releases, with a manual clock for
// the search delay.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/accounting/tests/fake_procedure_log.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "client/modules/procedure_log/presentation/collection/collection_items.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::collection {
namespace {

using namespace bridge;
using testing::failed;
using testing::HeldCalls;
using testing::T;

// Each listing built here carries this day, and the draft opened from one is expected to bear it
// too. A draft dated from the system clock would fail on any other day.
const CalendarDate kToday(2025, 4, 30);

// A missing balance stays missing in the three optional places and becomes 0 only in the sixth,
// which takes a plain number. The status is unpaid whatever the balance, so a summary of 0 differs
// from the others by its amounts alone.
PaymentSummary summary(std::optional<qint64> balance,
                       std::vector<PaymentSuggestion> suggestions = {}) {
  return PaymentSummary(balance, 0, balance, 0, balance, balance.value_or(0), false,
                        PaymentStatus::unpaid, makeList(std::move(suggestions)));
}

// Rows share their date, patient and label, so the id tells them apart. The match and the near
// match are passed in rather than worked out from the balance, which lets a case set them at odds,
// as with a balance of 9000 and a match of 7000.
CollectionRow row(const QString& id, std::optional<qint64> balance = 7000,
                  std::optional<PaymentSuggestion> match = std::nullopt,
                  std::optional<PaymentSuggestion> near = std::nullopt, quint32 payments = 0) {
  return CollectionRow(id, CalendarDate(2025, 3, 10), "Dupont", "Jean",
                       makeList<QString>({"Ménisque"}), makeList<SurgeryLabel>({}), payments,
                       summary(balance), match, near);
}

// The amount stands for what was read in the search, in cents; the test gives it, nothing here
// parses it.
CollectionListing listing(std::vector<CollectionRow> rows,
                          std::optional<qint64> amount = std::nullopt) {
  // Counted before the rows are moved: inside the constructor call the order of evaluation is not
  // fixed, and the size could be read from an emptied vector.
  const auto count = static_cast<quint32>(rows.size());
  return CollectionListing(makeList(std::move(rows)), amount, count, 0, kToday);
}

// Flattens the items in display order, a row to its id and any other kind to its text, so one list
// comparison checks the headings, their places and the order of the rows.
QStringList shape(const std::vector<CollectionItem>& items) {
  QStringList out;
  for (const CollectionItem& item : items) {
    out << (item.kind == CollectionItemKind::row ? item.procedureId : item.text);
  }
  return out;
}

TEST(CollectionItems, HeadingsAndNoticeFollowTheMatches) {
  const PaymentSuggestion ccam(PaymentKind::ccam, 7000);
  // A suggestion without a kind stands for the balance when its amount equals the row's.
  const PaymentSuggestion balance(std::nullopt, 7000);
  struct Case {
    CollectionListing listing;
    QStringList items;
  } cases[] = {
      // No amount read (a name): rows only.
      {listing({row("a"), row("b")}), {"a", "b"}},
      // An amount nobody awaits: the notice, no "others" heading.
      {listing({row("a"), row("b")}, 9990),
       {T(u"Aucune intervention n\u2019attend exactement 99,90\u00A0€. "
          u"Choisissez-en une ci-dessous ou cherchez par nom."),
        "a", "b"}},
      // One exact match among two: its heading, then the others'.
      {listing({row("a", 7000, ccam), row("b")}, 7000),
       {QString::fromUtf16(u"Correspond à 70\u00A0€"), "a", "Autres interventions en attente",
        "b"}},
      // Every row matches: no "others" heading.
      {listing({row("a", 7000, ccam), row("b", 7000, balance)}, 7000),
       {QString::fromUtf16(u"Correspond à 70\u00A0€"), "a", "b"}},
      {listing(
           {row("a", 7000, std::nullopt, PaymentSuggestion(PaymentKind::overFee, 6950)), row("b")},
           7000),
       {QString::fromUtf16(u"Proche de 70\u00A0€"), "a", "Autres interventions en attente", "b"}},
  };
  // The near case has a suggestion of 6950 for a search of 7000: its heading names the amount
  // searched, 70 €, not the 69,50 € found.
  for (const Case& c : cases) EXPECT_EQ(shape(collectionItems(c.listing)), c.items);
}

TEST(CollectionItems, BadgesNameWhatARowMatches) {
  QString tone;
  // The badge's words are returned and its tone goes through the pointer, which may be left out.
  // Each tone is checked before a later call can overwrite it.
  EXPECT_EQ(matchBadge(row("a", 7000, PaymentSuggestion(PaymentKind::ccam, 7000)), &tone),
            "Tarif CCAM");
  EXPECT_EQ(tone, "success");
  EXPECT_EQ(matchBadge(row("a", 7000, PaymentSuggestion(std::nullopt, 7000))), "Solde");
  // No kind and not the balance: nothing exact to name, and no near match.
  EXPECT_EQ(matchBadge(row("a", 9000, PaymentSuggestion(std::nullopt, 7000))), "");
  // A near match adds its own amount, since it differs from the one searched. Without a kind it
  // still reads "Solde", although 6950 is not the balance of 7000; an exact match in that position
  // gets no badge.
  EXPECT_EQ(matchBadge(row("a", 7000, std::nullopt, PaymentSuggestion(std::nullopt, 6950)), &tone),
            QString::fromUtf16(u"Solde · 69,50\u00A0€"));
  EXPECT_EQ(tone, "info");
  // An unknown balance is told in words, so that it cannot be taken for 0 €.
  const auto items = collectionItems(listing({row("a", std::nullopt)}));
  EXPECT_EQ(items.front().amount, "Montant dû inconnu");
  EXPECT_EQ(items.front().text, "DUPONT Jean");
  EXPECT_EQ(items.front().subtitle, "10/03/2025 · Ménisque");
}

// Each call is parked with one argument and its future stays open until the test answers it by its
// index, counted from 0. A test can thus look at the controller between a request and its answer,
// or answer late. For a record or a removal the procedure's id is not kept, so no test here can
// check it.
class FakeCollection : public repositories::CollectionRepository {
 public:
  HeldCalls<Result<CollectionListing>, QString> lists;
  HeldCalls<Result<List<PricedAct>>, QString> acts;
  HeldCalls<Result<PaymentSummary>, PaymentInput> records;
  HeldCalls<Result<PaymentSummary>, QString> removals;

  QFuture<Result<CollectionListing>> list(const QString& search) override {
    return lists.take(search);
  }
  QFuture<Result<List<PricedAct>>> pricedActs(const QString& id) override { return acts.take(id); }
  QFuture<Result<PaymentSummary>> record(const QString&, const PaymentInput& payment) override {
    return records.take(payment);
  }
  QFuture<Result<PaymentSummary>> remove(const QString&, const QString& paymentId) override {
    return removals.take(paymentId);
  }
};

class CollectionControllerTest : public ::testing::Test {
 protected:
  // The controller asks for its first list while being constructed, and that is call 0. Use it
  // once per test: a second controller would share the same fake, and its list would no longer be
  // call 0.
  std::unique_ptr<CollectionController> open(CollectionListing first) {
    auto controller = std::make_unique<CollectionController>(collection_, procedures_, clock_);
    collection_->lists.answer(0, std::move(first));
    return controller;
  }
  static PaymentSummary paid() { return summary(0); }
  void answerLastList(CollectionListing next) { collection_->lists.answerLast(std::move(next)); }

  timing::ManualClock clock_;
  std::shared_ptr<FakeCollection> collection_ = std::make_shared<FakeCollection>();
  std::shared_ptr<testing::FakeProcedureLog> procedures_ =
      std::make_shared<testing::FakeProcedureLog>();
};

TEST_F(CollectionControllerTest, EnterRightAfterTypingOpensTheNewListingsFirstRow) {
  auto desk = open(listing({row("a"), row("b")}));
  EXPECT_EQ(desk->highlightedId(), "a");
  // Typing only starts the delay: the count of lists stays at 1 until Enter.
  desk->setText("70");
  EXPECT_TRUE(desk->searchPending());
  EXPECT_EQ(collection_->lists.count(), 1u);
  desk->openHighlighted();
  // The pending search runs at once, and only once.
  ASSERT_EQ(collection_->lists.count(), 2u);
  EXPECT_EQ(collection_->lists.argument(1), "70");
  EXPECT_FALSE(desk->searchPending());
  // The highlighted row is gone from the new listing: its first row is
  // highlighted, then opened.
  collection_->lists.answer(
      1, listing({row("b", 7000, PaymentSuggestion(PaymentKind::ccam, 7000)), row("c")}, 7000));
  testing::settle();
  EXPECT_EQ(desk->openedId(), "b");
  ASSERT_TRUE(desk->draft());
  EXPECT_EQ(desk->draft()->cents(), 7000);
  EXPECT_EQ(desk->draft()->kind(), PaymentKind::ccam);
  // The draft takes its amount and kind from the row's exact match, and its date from the listing.
  EXPECT_EQ(desk->draft()->date(), QDate(2025, 4, 30));
  ASSERT_EQ(collection_->acts.count(), 1u);
  EXPECT_EQ(collection_->acts.argument(0), "b");
  // Well past the search delay: a timer left running after Enter would ask for a third list here.
  clock_.advance(timing::Millis(500));
  EXPECT_EQ(collection_->lists.count(), 2u);
}

TEST_F(CollectionControllerTest, TypingLoadsOnceAfterThePause) {
  auto desk = open(listing({row("a")}));
  desk->setText("7");
  clock_.advance(timing::Millis(150));
  desk->setText("70");
  clock_.advance(timing::Millis(150));
  EXPECT_EQ(collection_->lists.count(), 1u);
  // Setting the same text again must not restart the wait. The last real change is then 210 ms
  // old, which is enough, whereas a restarted wait would be 60 ms old. The 150 ms checked above
  // are too short, so the delay lies between the two.
  desk->setText("70");
  clock_.advance(timing::Millis(60));
  ASSERT_EQ(collection_->lists.count(), 2u);
  EXPECT_EQ(collection_->lists.argument(1), "70");
}

TEST_F(CollectionControllerTest, TheHighlightStopsAtTheEndsAndIsLostWithTheRows) {
  auto desk = open(listing({row("a"), row("b"), row("c")}));
  // Starting on "a", a step past an end is dropped, not saved up: after the second stop on "c",
  // one step back gives "b".
  const std::pair<int, const char*> moves[] = {{-1, "a"}, {1, "b"}, {1, "c"}, {1, "c"}, {-1, "b"}};
  for (const auto& [step, expected] : moves) {
    desk->moveHighlight(step);
    EXPECT_EQ(desk->highlightedId(), expected);
  }
  desk->reload();
  answerLastList(listing({}));
  EXPECT_FALSE(desk->highlightedId());
  desk->moveHighlight(1);
  EXPECT_FALSE(desk->highlightedId());
  desk->reload();
  // "b" was highlighted before the empty listing, yet "x" is now: the empty listing made the desk
  // forget the old place.
  answerLastList(listing({row("x"), row("b")}));
  EXPECT_EQ(desk->highlightedId(), "x");
}

// A move tells the highlight alone, as its id and its index; a move past
// the end nothing; the same listing loaded again nothing either.
TEST_F(CollectionControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  // The watcher is attached after the first listing has come, so that load's notifications are not
  // counted.
  auto desk = open(listing({row("a"), row("b")}));
  tavrel::testing::NotifiedProperties notifications(desk.get());
  const auto notified = [&] { return notifications.take(); };
  desk->moveHighlight(1);
  EXPECT_EQ(notified(), "highlightedId highlightedItem");
  desk->moveHighlight(1);
  EXPECT_EQ(notified(), "");
  desk->reload();
  // These rows are new objects with equal content, so staying silent takes a comparison by value.
  answerLastList(listing({row("a"), row("b")}));
  EXPECT_EQ(notified(), "");
}

TEST_F(CollectionControllerTest, FiftyPaymentsLeaveNoDraftAndNoBalanceNoAmount) {
  // The last argument is the number of payments: 50 reaches the limit, 49 is the highest that
  // still gets a draft.
  auto desk = open(listing({row("full", 7000, std::nullopt, std::nullopt, 50),
                            row("almost", 7000, std::nullopt, std::nullopt, 49), row("settled", 0),
                            row("unpriced", std::nullopt)}));
  desk->open("full");
  EXPECT_FALSE(desk->draft());
  EXPECT_EQ(desk->openedId(), "full");
  desk->open("almost");
  ASSERT_TRUE(desk->draft());
  EXPECT_EQ(desk->draft()->cents(), 7000);
  for (const char* id : {"settled", "unpriced"}) {
    desk->open(id);
    ASSERT_TRUE(desk->draft());
    EXPECT_FALSE(desk->draft()->cents());
    EXPECT_FALSE(desk->canSubmit());
    // With no amount, submitting finishes at once as a success that holds no payment. The outer
    // result is therefore true and the inner one empty, which is not the same as an error.
    auto nothing = desk->submit();
    ASSERT_TRUE(nothing.isFinished());
    ASSERT_TRUE(nothing.result());
    EXPECT_FALSE(*nothing.result());
  }
  EXPECT_EQ(collection_->records.count(), 0u);
}

TEST_F(CollectionControllerTest, ARecordedPaymentJoinsTheVisitAndCanBeUndone) {
  auto desk = open(listing({row("a"), row("b")}));
  desk->setText("Dupont");
  desk->reload();
  answerLastList(listing({row("a"), row("b")}));
  desk->open("a");
  desk->editReference("  chèque 12 ");
  auto submitted = desk->submit();
  EXPECT_TRUE(desk->submitting());
  ASSERT_EQ(collection_->records.count(), 1u);
  const PaymentInput sent = collection_->records.argument(0);
  EXPECT_EQ(sent.amount(), 7000);
  EXPECT_EQ(sent.reference(), "chèque 12");
  // The id is already in the request, before the repository answers; an undo later names the
  // payment by it.
  EXPECT_EQ(sent.id(), "0190f0e0-0000-7000-8000-000000000001");
  collection_->records.answer(0, paid());
  // The panel closes and the search is cleared before the reload.
  EXPECT_FALSE(desk->openedId());
  EXPECT_EQ(desk->text(), "");
  EXPECT_EQ(collection_->lists.argument(collection_->lists.count() - 1), "");
  // The submission ends when the reloaded list arrives, not when the payment is accepted.
  EXPECT_FALSE(submitted.isFinished());
  answerLastList(listing({row("b")}));
  ASSERT_TRUE(submitted.isFinished());
  ASSERT_TRUE(submitted.result());
  ASSERT_TRUE(*submitted.result());
  EXPECT_EQ(desk->recordedCents(), 7000);
  EXPECT_EQ(desk->sessionChipText(), QString::fromUtf16(u"1 paiement saisi · 70\u00A0€"));
  EXPECT_FALSE(desk->submitting());

  // A copy, because the successful undo below empties the list this payment comes from.
  const RecordedPayment payment = desk->recorded().front();
  auto refused = desk->undo(payment);
  // A refused removal leaves the payment in the visit, so the same undo can be tried again.
  collection_->removals.answer(0, failed<PaymentSummary>(CoreErrorCode::locked));
  ASSERT_TRUE(refused.isFinished());
  EXPECT_FALSE(refused.result());
  EXPECT_EQ(desk->recorded().size(), 1u);
  const std::size_t lists = collection_->lists.count();
  auto undone = desk->undo(payment);
  collection_->removals.answer(1, paid());
  ASSERT_TRUE(undone.isFinished());
  EXPECT_TRUE(undone.result());
  EXPECT_TRUE(desk->recorded().empty());
  // The undo asks for a fresh list but, unlike a submission, has finished without waiting for its
  // answer.
  EXPECT_EQ(collection_->lists.count(), lists + 1);
}

TEST_F(CollectionControllerTest, AFailedRecordKeepsThePanelAndTheDraft) {
  auto desk = open(listing({row("a")}));
  desk->open("a");
  auto submitted = desk->submit();
  // A failure ends the submission directly, with no reload to wait for.
  collection_->records.answer(0, failed<PaymentSummary>(CoreErrorCode::notFound));
  ASSERT_TRUE(submitted.isFinished());
  ASSERT_FALSE(submitted.result());
  EXPECT_EQ(desk->openedId(), "a");
  EXPECT_TRUE(desk->draft());
  EXPECT_FALSE(desk->submitting());
  EXPECT_TRUE(desk->recorded().empty());
}

TEST_F(CollectionControllerTest, AnOpenedProcedureThatIsNoLongerListedCloses) {
  auto desk = open(listing({row("a"), row("b")}));
  desk->open("b");
  // A slow acts answer for a closed panel is dropped.
  desk->cancel();
  collection_->acts.answer(
      0, makeList<PricedAct>(
             {PricedAct("NFFA003", "Acte", std::nullopt, makeList<AppliedModifier>({}), 10000)}));
  EXPECT_FALSE(desk->acts());
  EXPECT_EQ(desk->highlightedId(), "b");
  desk->open("b");
  procedures_->firePeerChange();
  // One request for each opening of "b", and a third because the peer's change reloads the acts of
  // the open panel before the new list has come.
  EXPECT_EQ(collection_->acts.count(), 3u);
  answerLastList(listing({row("a")}));
  EXPECT_FALSE(desk->openedId());
  // With "b" gone from the listing, the highlight falls back to the first row.
  EXPECT_EQ(desk->highlightedId(), "a");
}

// The undo of a payment's snack bar outlives the desk: tapped after the
// page was left, it still removes the payment, and a second tap does
// nothing.
TEST_F(CollectionControllerTest, AnUndoTappedAfterTheDeskIsGoneStillRemovesThePayment) {
  auto desk = open(listing({row("a")}));
  desk->open("a");
  QObject* undo = nullptr;
  QObject::connect(desk.get(), &CollectionController::recordedPayment,
                   [&](const QString&, QObject* action) { undo = action; });
  desk->submitFromView(nullptr);
  collection_->records.answer(0, paid());
  answerLastList(listing({}));
  testing::settle();
  ASSERT_NE(undo, nullptr);
  // The receiver of the signal owns the action. It must not belong to the desk, which is destroyed
  // below while the action is still needed.
  std::unique_ptr<QObject> owned(undo);
  const QString paymentId = collection_->records.argument(0).id();

  desk->dispose();
  desk.reset();
  QString told;
  QObject::connect(static_cast<PaymentUndo*>(undo), &PaymentUndo::finished,
                   [&](const QString& message) { told = message; });
  // Called by name, through the meta-object, so "run" must remain invokable.
  QMetaObject::invokeMethod(undo, "run");
  ASSERT_EQ(collection_->removals.count(), 1u);
  EXPECT_EQ(collection_->removals.argument(0), paymentId);
  collection_->removals.answer(0, paid());
  EXPECT_EQ(told, "Paiement annulé");
  QMetaObject::invokeMethod(undo, "run");
  EXPECT_EQ(collection_->removals.count(), 1u);
}

}  // namespace
}  // namespace tavrel::client::collection

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests need an event loop but no window, so the core application is enough. It is created
  // after GoogleTest has taken its own flags from the arguments, and lives until every test has
  // run.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
