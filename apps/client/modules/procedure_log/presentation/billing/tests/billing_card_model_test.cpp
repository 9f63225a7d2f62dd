// The billing card's state over a small in-memory procedure and quote:
// the rows in billing order with their positions, Backspace on the stored
// order, the profile prompt apart from the issues, the over-fee's
// circumstances and the totals ("—" for acts without a quoted total).
#include "client/modules/procedure_log/presentation/billing/billing_card_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "client/modules/procedure_log/domain/billed_act_row.h"
#include "client/modules/procedure_log/domain/billed_act_view.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::billing {
namespace {

using bridge::BilledActInput;
using bridge::BillingIssue;
using bridge::BillingIssueKind;

// The procedure's side of the card; the editor controller plays this part
// in the application (billing order and totals are its rules).
class Procedure : public BillingCardSource {
 public:
  // Kept in stored order. The positions the card passes to the setters and the numbers in `order`
  // are indexes into this list.
  std::vector<BilledActInput> acts;
  // In cents: 3000 is shown as "30 €". An empty value means that no over-fee was entered.
  std::optional<qint64> fee;
  bridge::Beneficiary coverage = bridge::Beneficiary::standard;
  std::optional<bridge::OverFeeReason> reason;
  bool estimate = false;
  // Empty until a quote has answered. That differs from a quote that is there but has no total,
  // and the tests use both states.
  std::optional<bridge::ProcedureQuote> priced;
  // A test sets this together with `acts`. An act whose index is not listed here gets no row.
  std::vector<int> order;  // billing order, as stored positions
  // Log of the calls a test wants to check, as plain text. The methods that store their value in a
  // field, and those with an empty body, do not log.
  std::vector<QString> calls;

  // Built anew from the fields on each call, so a test can change a field and have the card read
  // the new value at its next refresh().
  bridge::ProcedureInput input() const override {
    using namespace bridge;
    return ProcedureInput(
        CalendarDate(2025, 3, 14), "Nom", "Prénom", std::nullopt, std::nullopt,
        makeList<QString>({}), makeList<QString>({}), Laterality::left, makeList<SurgeryInput>({}),
        std::nullopt, std::nullopt, "", makeList(acts), fee, coverage, false, reason, estimate,
        makeList<QString>({}), makeList<PaymentInput>({}), false, false, std::nullopt, std::nullopt,
        "", std::nullopt, "", std::nullopt, makeList<QString>({}));
  }
  std::optional<bridge::ProcedureQuote> quote() const override { return priced; }
  std::vector<bridge::CatalogItem> rankedActs() const override { return {}; }
  std::vector<std::pair<qsizetype, BilledActInput>> actsInBillingOrder() const override {
    std::vector<std::pair<qsizetype, BilledActInput>> out;
    // Each position must be a valid index into `acts`, as nothing checks it here. The order {1, 0}
    // over first and second gives (1, second), (0, first).
    for (int p : order) out.emplace_back(p, acts[static_cast<std::size_t>(p)]);
    return out;
  }
  std::optional<bridge::QuoteLine> lineAt(int) const override { return std::nullopt; }
  std::vector<bridge::ActSuggestion> suggestionsAt(int) const override { return {}; }
  // A missing quote and a quote without a total both count as 0 here, so an act without a price
  // and an over-fee of 3000 still give 3000. The sum alone therefore cannot tell the card when to
  // show a dash.
  qint64 totalCents() const override {
    return (priced ? priced->total().value_or(0) : 0) + fee.value_or(0);
  }
  void addAct(const QString& id) override { calls.push_back("add " + id); }
  // Only logs the position and leaves `acts` as it is, so a test that needs the shorter list has
  // to set it itself.
  void removeActAt(int p) override { calls.push_back(QStringLiteral("remove %1").arg(p)); }
  void toggleModifier(int, const QString&) override {}
  void setActivity(int, std::optional<quint8>) override {}
  void setPhase(int, std::optional<quint8>) override {}
  void setAssociation(int p, std::optional<bridge::AssociationCode> c) override {
    // A cleared association is logged as -1, which keeps it apart from the number of a code.
    calls.push_back(QStringLiteral("association %1 %2").arg(p).arg(c ? int(*c) : -1));
  }
  void setSide(int, std::optional<bridge::LimbSide>) override {}
  // Hands back a future that is already finished, so a caller never waits. The promise has to be
  // finished before it goes out of scope, because QPromise cancels a future left unfinished.
  QFuture<bridge::Result<void>> addSuggestion(const bridge::ActSuggestion&) override {
    QPromise<bridge::Result<void>> done;
    done.start();
    done.addResult(bridge::Result<void>());
    done.finish();
    return done.future();
  }
  void dismissSuggestion(const QString& code) override { calls.push_back("dismiss " + code); }
  void restoreSuggestion(const QString& code) override { calls.push_back("restore " + code); }
  void setOverFee(std::optional<qint64> cents) override { fee = cents; }
  void setBeneficiary(bridge::Beneficiary b) override { coverage = b; }
  void setEmergency(bool) override {}
  void setOverFeeReason(std::optional<bridge::OverFeeReason> r) override { reason = r; }
  void setEstimateGiven(bool given) override { estimate = given; }
};

BilledActInput act(const char* id) {
  return BilledActInput(id, std::nullopt, std::nullopt, "", std::nullopt, std::nullopt);
}

// The one total goes into the quote and into its payment summary, so the two agree. Only the
// summary field that needs a plain number turns a missing total into 0.
bridge::ProcedureQuote quoteWith(std::optional<qint64> total, std::vector<BillingIssue> issues) {
  using namespace bridge;
  return ProcedureQuote(TariffGrid(1, "Secteur 2"), makeList<QuoteLine>({}), total,
                        makeList(std::move(issues)),
                        PaymentSummary(total, 0, total, 0, total, total.value_or(0), false,
                                       PaymentStatus::unpaid, makeList<PaymentSuggestion>({})),
                        makeList<ComplianceFinding>({}), makeList<CompanionAct>({}));
}

TEST(BillingCardModel, RowsFollowTheBillingOrderAndBackspaceTheStoredOrder) {
  Procedure procedure;
  procedure.acts = {act("first"), act("second")};
  procedure.order = {1, 0};
  // The fields are filled before the card is built, so its rows are there without a refresh().
  BillingCardModel card(procedure, nullptr, nullptr);
  ASSERT_EQ(card.rows().size(), 2);
  // The first row shows "second", which is stored at 1. A row carries its stored position and not
  // its row number, because the source's setters expect the stored one.
  EXPECT_EQ(card.rows()[0].value<BilledActRow>().position(), 1);
  const auto view = card.rows()[0].value<BilledActRow>().view();
  EXPECT_TRUE(view.showAssociation()) << "two acts: the association shows";
  EXPECT_EQ(view.code(), QStringLiteral("\u2026")) << "an act the store lacks";

  // The picker's Backspace removes the act stored last.
  card.actsPicker()->setSelection({"first", "second"});
  ASSERT_TRUE(card.actsPicker()->backspace());
  // Following the rows would have given "remove 0", as the last row shown is "first", stored at 0.
  EXPECT_EQ(procedure.calls.back(), QStringLiteral("remove 1"));
  card.setAssociation(1, QVariant());
  EXPECT_EQ(procedure.calls.back(), QStringLiteral("association 1 -1"));

  procedure.acts = {act("first")};
  procedure.order = {0};
  // The source here sends no signal when its fields change, so the card has to be told to read
  // them again.
  card.refresh();
  EXPECT_FALSE(card.rows()[0].value<BilledActRow>().view().showAssociation());
}

TEST(BillingCardModel, SummaryPromptAndCircumstances) {
  Procedure procedure;
  BillingCardModel card(procedure, nullptr, nullptr);
  // Before any quote: 0 as tariff, the over-fee alone as total.
  procedure.fee = 3000;
  card.refresh();
  EXPECT_EQ(card.ccamTariff(), QStringLiteral("0\u00A0€"));
  EXPECT_EQ(card.total(), QStringLiteral("30\u00A0€"));
  EXPECT_FALSE(card.profileMissing());

  // The quote replaces the 0 € tariff: 10000 cents and the over-fee of 3000 make 13000, shown as
  // "130 €".
  procedure.priced =
      quoteWith(10000, {BillingIssue(BillingIssueKind::profileMissing, false, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt),
                        BillingIssue(BillingIssueKind::noTariff, true, QStringLiteral("NFFC004"),
                                     std::nullopt, std::nullopt, std::nullopt)});
  card.refresh();
  EXPECT_TRUE(card.profileMissing());
  ASSERT_EQ(card.issues().size(), 1) << "the prompt is not listed among the notices";
  EXPECT_EQ(card.issues()[0].value<design_system::ToneNotice>().tone, QStringLiteral("danger"));
  EXPECT_EQ(card.total(), QStringLiteral("130\u00A0€"));
  EXPECT_EQ(card.grid(), QStringLiteral("Grille Secteur 2"));

  // The reason and the estimate show only with an over-fee, and keep their
  // values while hidden.
  card.setOverFeeReason(1);
  card.setEstimateGiven(true);
  EXPECT_TRUE(card.showReason());
  // An over-fee of 0 and a cleared one must both hide the reason. Neither call may touch the
  // stored reason or estimate, which are checked below.
  card.setOverFee(0);
  EXPECT_FALSE(card.showReason());
  card.setOverFee(QVariant());
  EXPECT_FALSE(card.showReason());
  EXPECT_EQ(card.overFeeReason(), 1);
  EXPECT_TRUE(card.estimateGiven());

  // A press on the chosen coverage selects standard.
  card.setBeneficiary(1);
  EXPECT_EQ(procedure.coverage, bridge::Beneficiary::c2S);
  card.setBeneficiary(QVariant());
  EXPECT_EQ(procedure.coverage, bridge::Beneficiary::standard);
}

// Acts that have no tariff read "—", never 0 €: before the first quote
// answer and when the quote has no total; without acts the card reads 0 €
// and the over-fee alone.
TEST(BillingCardModel, TariffAndTotalOfActsWithoutAQuotedTotal) {
  struct Case {
    const char* name;
    bool withAct;
    bool quoted;
    // In cents, and used only when `quoted` is true.
    std::optional<qint64> total;
    QString tariff;
    QString sum;
  };
  const QString none = QStringLiteral("\u2014");
  // In the first two cases totalCents() returns 3000, yet both texts must be a dash. The priced
  // act adds up to 19953 + 3000 = 22953 cents, "229,53 €", while whole euros are written without
  // decimals.
  const std::vector<Case> cases = {
      {"an act before the first quote answer", true, false, std::nullopt, none, none},
      {"an act the quote could not price", true, true, std::nullopt, none, none},
      {"an act priced", true, true, 19953, QStringLiteral("199,53\u00A0€"),
       QStringLiteral("229,53\u00A0€")},
      {"no act before the first quote answer", false, false, std::nullopt,
       QStringLiteral("0\u00A0€"), QStringLiteral("30\u00A0€")},
      {"no act, quoted", false, true, 0, QStringLiteral("0\u00A0€"), QStringLiteral("30\u00A0€")},
  };
  for (const Case& c : cases) {
    Procedure procedure;
    procedure.fee = 3000;
    if (c.withAct) {
      procedure.acts = {act("first")};
      procedure.order = {0};
    }
    if (c.quoted) procedure.priced = quoteWith(c.total, {});
    BillingCardModel card(procedure, nullptr, nullptr);
    EXPECT_EQ(card.ccamTariff(), c.tariff) << c.name;
    EXPECT_EQ(card.total(), c.sum) << c.name;
    // The over-fee is known without a quote, so it is shown even where the tariff and the total
    // are dashes.
    EXPECT_EQ(card.overFeeAmount(), QStringLiteral("30\u00A0€")) << c.name;
  }
}

TEST(BillingCardModel, ADismissedSuggestionIsAnnouncedForItsUndo) {
  Procedure procedure;
  BillingCardModel card(procedure, nullptr, nullptr);
  QSignalSpy dismissed(&card, &BillingCardModel::suggestionDismissed);
  card.dismissSuggestion(QStringLiteral("NFFA001"));
  ASSERT_EQ(dismissed.count(), 1);
  // The second argument of the signal is the text to show, with the act's code in it.
  EXPECT_EQ(dismissed.at(0).at(1).toString(),
            QStringLiteral("NFFA001 masqué pour cette intervention"));
  card.restoreSuggestion(QStringLiteral("NFFA001"));
  // The whole log is compared, so each action must reach the source exactly once and with nothing
  // else logged.
  EXPECT_EQ(procedure.calls, (std::vector<QString>{QStringLiteral("dismiss NFFA001"),
                                                   QStringLiteral("restore NFFA001")}));
}

}  // namespace
}  // namespace tavrel::client::billing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // GoogleTest takes its own flags out of the arguments first. The application object then lives
  // until the tests have ended.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
