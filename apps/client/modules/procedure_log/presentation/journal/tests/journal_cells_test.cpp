// How a journal row reads in each column, on hand-made records: blank
// names, amounts of zero and absent, the outstanding amount without a due
// one, the over-fee's markers, the payment tooltip, adverse events and
// tags without a colour.
#include "client/modules/procedure_log/presentation/journal/table/journal_cells.h"

#include <gtest/gtest.h>

#include "client/modules/procedure_log/domain/compliance_flag_state.h"

namespace tavrel::client::journal {
namespace {

using namespace bridge;
using procedure_log::JournalTableColumn;
using C = JournalTableColumn;

// The values a test may vary, with defaults for a plain record: a named patient, no tags, no
// adverse event. Tests set them by designated initialiser, which C++ accepts only in declaration
// order, so a new field's place here fixes its place in the initialisers.
struct Made {
  QString lastName = QStringLiteral("Durand");
  QString firstName = QStringLiteral("Anne");
  std::optional<qint64> overFee = std::nullopt;
  bool adverseEvent = false;
  std::optional<AdverseEventSeverity> severity = std::nullopt;
  std::vector<TagLabel> tags = {};
  bool billingDue = false;
  std::vector<ComplianceFinding> findings = {};
  // Absent rather than 0 by default, because the cells tell the two apart: an absent ccamTotal
  // shows a dash with a tooltip, while 0 shows "0,00 €".
  std::optional<qint64> ccamTotal = std::nullopt;
  std::optional<qint64> total = std::nullopt;
  qint64 received = 0;
  qint64 outstanding = 0;
  // Set by hand and not worked out from the amounts, so a case can be partial with nothing
  // received.
  PaymentStatus status = PaymentStatus::unpaid;
  FollowUpStatus followUp = FollowUpStatus::upcoming;
};

// Builds a whole ProcedureRecord from the few values in Made and fills the other positions with
// constants. The date, the id "p" and BillingStatus::complete are the same in each record, so a
// difference between two records comes from Made.
ProcedureRecord record(const Made& m) {
  const ProcedureInput input(
      CalendarDate(2023, 3, 9), m.lastName, m.firstName, std::nullopt, std::nullopt,
      makeList<QString>({}), makeList<QString>({}), std::nullopt, makeList<SurgeryInput>({}),
      std::nullopt, std::nullopt, QString(), makeList<BilledActInput>({}), m.overFee,
      Beneficiary::standard, false, std::nullopt, false, makeList<QString>({}),
      makeList<PaymentInput>({}), false, m.adverseEvent, std::nullopt, m.severity, QString(),
      std::nullopt, QString(), std::nullopt, makeList<QString>({}));
  const ProcedureLabels labels(makeList(m.tags), makeList<QString>({}), makeList<SurgeryLabel>({}),
                               std::nullopt, makeList<QString>({}), std::nullopt);
  // The over-fee goes in twice: as an optional in the input above, and here as a plain amount with
  // 0 for absent.
  const PaymentSummary payment(m.ccamTotal, m.overFee.value_or(0), m.total, m.received,
                               std::nullopt, m.outstanding, false, m.status,
                               makeList<PaymentSuggestion>({}));
  return ProcedureRecord(QStringLiteral("p"), input, std::nullopt, labels, m.followUp,
                         BillingStatus::complete, m.billingDue, payment, makeList(m.findings), 0,
                         0);
}

QString text(const JournalCellView& cell) { return cell.text; }
bool muted(const JournalCellView& cell) { return cell.muted; }
QString tooltip(const JournalCellView& cell) { return cell.tooltip; }

// Runs a table of records through journalCell and compares text, muted flag and tooltip. Amounts
// are in cents, so 5000 reads "50,00 €" and 1 reads "0,01 €"; the over-fee column shows 12000 as
// "120 €". The expected texts hold a no-break space before the euro sign, and a plain space there
// would fail the comparison.
TEST(JournalCells, ValuesReadAsTheJournalShowsThem) {
  const QString noProfile =
      QStringLiteral("Définissez votre profil de facturation pour calculer le tarif.");
  struct Case {
    const char* name;
    Made made;
    C column;
    QString text;
    bool muted;
    QString tooltip;
  };
  // Some cases form pairs that pin a rule between them. Outstanding 5000 shows a dash while total
  // is absent and "50,00 €" once total is 8000. A last name of two spaces is dropped, yet " Anne"
  // keeps its leading space: blank parts are left out, but the others are not trimmed.
  const std::vector<Case> cases = {
      {"blank names",
       {.lastName = QStringLiteral(" "), .firstName = QString()},
       C::patient,
       QStringLiteral("Patient sans nom"),
       true,
       {}},
      {"a blank last name is dropped",
       {.lastName = QStringLiteral("  "), .firstName = QStringLiteral(" Anne")},
       C::patient,
       QStringLiteral(" Anne"),
       false,
       {}},
      {"zero keeps its decimals, muted",
       {.ccamTotal = 0},
       C::ccamTotal,
       QStringLiteral("0,00\u00a0€"),
       true,
       {}},
      {"no profile: muted dash with its reason",
       {},
       C::ccamTotal,
       QStringLiteral("—"),
       true,
       noProfile},
      {"outstanding needs a due amount",
       {.outstanding = 5000},
       C::outstanding,
       QStringLiteral("—"),
       true,
       {}},
      {"outstanding with a due amount",
       {.total = 8000, .outstanding = 5000},
       C::outstanding,
       QStringLiteral("50,00\u00a0€"),
       false,
       {}},
      {"received is always present", {}, C::received, QStringLiteral("0,00\u00a0€"), true, {}},
      {"payment: no tooltip when settled",
       {.status = PaymentStatus::paid},
       C::payment,
       QStringLiteral("Payé"),
       false,
       {}},
      {"payment: what remains",
       {.outstanding = 1, .status = PaymentStatus::partial},
       C::payment,
       QStringLiteral("Partiel"),
       false,
       QStringLiteral("0,01\u00a0€ restant à encaisser")},
      {"adverse event without severity",
       {.adverseEvent = true},
       C::adverseEvent,
       QStringLiteral("Signalé"),
       false,
       {}},
      {"no adverse event", {}, C::adverseEvent, QStringLiteral("—"), true, {}},
      {"overdue follow-up",
       {.followUp = FollowUpStatus::overdue},
       C::followUp,
       QStringLiteral("En retard"),
       false,
       QStringLiteral("Aucun suivi saisi plus de 60 jours après l’intervention")},
      {"over-fee in whole euros",
       {.overFee = 12000},
       C::overFee,
       QStringLiteral("120\u00a0€"),
       false,
       {}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share the expectations below.
    SCOPED_TRACE(c.name);
    const auto cell = journalCell(c.column, record(c.made));
    EXPECT_EQ(text(cell), c.text);
    EXPECT_EQ(muted(cell), c.muted);
    // An empty tooltip in the case means that none is expected; QString's == treats null and empty
    // as equal.
    EXPECT_EQ(tooltip(cell), c.tooltip);
  }
}

TEST(JournalCells, OverFeeMarkersAndBadgeForms) {
  // The helper passes BillingStatus::complete whatever Made says, so the incomplete marker
  // expected below follows billingDue and not the billing status.
  Made made{.overFee = 5000, .billingDue = true};
  made.findings = {ComplianceFinding(ComplianceRule::writtenEstimate, ComplianceSeverity::warning,
                                     std::nullopt)};
  const auto both = journalCell(C::overFee, record(made));
  EXPECT_TRUE(both.billingIncomplete);
  const auto flag = both.complianceFlag;
  EXPECT_TRUE(flag.shown());
  EXPECT_FALSE(flag.danger()) << "a warning alone gives the warning mark";
  EXPECT_EQ(flag, compliance::ComplianceFlagState::of(record(made).findings()))
      << "the cell shows the state every flag takes";
  // A finding of severity info alone needs no attention.
  made.findings = {
      ComplianceFinding(ComplianceRule::writtenEstimate, ComplianceSeverity::info, std::nullopt)};
  // Both causes are now gone while the over-fee stays at 5000, which shows that an amount by
  // itself raises no marker.
  made.billingDue = false;
  const auto none = journalCell(C::overFee, record(made));
  EXPECT_FALSE(none.complianceFlag.shown());
  EXPECT_FALSE(none.billingIncomplete);

  struct Badge {
    std::optional<AdverseEventSeverity> severity;
    QString table;
    QString compact;
    QString tone;
  };
  // Without a severity the compact text is "EI" alone, with no separator, and the tone is warning;
  // minor lowers it to neutral and critical raises it to danger.
  const Badge badges[] = {
      {std::nullopt, QStringLiteral("Signalé"), QStringLiteral("EI"), QStringLiteral("warning")},
      {AdverseEventSeverity::minor, QStringLiteral("Mineur"), QStringLiteral("EI · Mineur"),
       QStringLiteral("neutral")},
      {AdverseEventSeverity::critical, QStringLiteral("Critique"), QStringLiteral("EI · Critique"),
       QStringLiteral("danger")},
  };
  for (const Badge& b : badges) {
    const auto r = record({.adverseEvent = true, .severity = b.severity});
    EXPECT_EQ(adverseEventBadge(r, false).text, b.table);
    EXPECT_EQ(adverseEventBadge(r, true).text, b.compact);
    EXPECT_EQ(adverseEventBadge(r, true).tone, b.tone);
  }

  // A tag without colour takes the grey hue.
  const auto tags =
      journalCell(C::tags, record({.tags = {TagLabel(QStringLiteral("Urgent"), std::nullopt),
                                            TagLabel(QStringLiteral("Suivi"), TagColor::red)}}));
  const auto chips = tags.tags;
  // ASSERT rather than EXPECT: a wrong count has to stop the test before chips[0] is read out of
  // range.
  ASSERT_EQ(chips.size(), 2);
  EXPECT_EQ(chips[0].value<JournalTagChip>().color, QStringLiteral("gray"));
  // The tooltip lists the tag names in the record's order, joined by a comma.
  EXPECT_EQ(tooltip(tags), QStringLiteral("Urgent, Suivi"));
}

// What each column's cell draws, and what its delegate reads besides the
// text: the chips' hues, the payment status, the badges' tone and icon.
TEST(JournalCells, EachColumnGivesTheKindItsDelegateDraws) {
  using K = JournalCellView::Kind;
  struct Case {
    const char* name;
    Made made;
    C column;
    K kind;
  };
  // An empty over-fee still has the kind OverFee, so its markers can be drawn without an amount;
  // empty tags and a missing adverse event fall back to Text.
  const std::vector<Case> cases = {
      {"a date", {}, C::date, K::Text},
      {"an amount", {.ccamTotal = 100}, C::ccamTotal, K::Text},
      {"no tags: a dash", {}, C::tags, K::Text},
      {"tags", {.tags = {TagLabel(QStringLiteral("Urgent"), TagColor::teal)}}, C::tags, K::Tags},
      {"no over-fee keeps its markers", {}, C::overFee, K::OverFee},
      {"payment", {}, C::payment, K::Payment},
      {"follow-up", {}, C::followUp, K::FollowUp},
      {"no adverse event: a dash", {}, C::adverseEvent, K::Text},
      {"adverse event", {.adverseEvent = true}, C::adverseEvent, K::Adverse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journalCell(c.column, record(c.made)).kind, c.kind);
  }

  const auto tags =
      journalCell(C::tags, record({.tags = {TagLabel(QStringLiteral("Suivi"), TagColor::red),
                                            TagLabel(QStringLiteral("Urgent"), std::nullopt)}}));
  ASSERT_EQ(tags.tags.size(), 2);
  const auto red = tags.tags[0].value<JournalTagChip>();
  // The chip holds the tag's name, the colour's name and the colour's enum value as an int. The
  // outer parentheses are needed, because the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(red, (JournalTagChip{QStringLiteral("Suivi"), QStringLiteral("red"),
                                 static_cast<int>(TagColor::red)}));
  // An absent colour falls back in both forms: to the name "gray" in the test above, and to gray's
  // enum value here.
  EXPECT_EQ(tags.tags[1].value<JournalTagChip>().hue, static_cast<int>(TagColor::gray));

  // The status travels as the enum's int value, apart from the text, so reordering PaymentStatus
  // changes the number a reader of the cell gets.
  EXPECT_EQ(journalCell(C::payment, record({.status = PaymentStatus::partial})).status,
            static_cast<int>(PaymentStatus::partial));
  // Tone and icon are read from the cell itself here, not from a badge.
  const auto overdue = journalCell(C::followUp, record({.followUp = FollowUpStatus::overdue}));
  EXPECT_EQ(overdue.tone, QStringLiteral("warning"));
  EXPECT_TRUE(overdue.icon);
  const auto critical = journalCell(
      C::adverseEvent, record({.adverseEvent = true, .severity = AdverseEventSeverity::critical}));
  EXPECT_EQ(critical.tone, QStringLiteral("danger"));
  EXPECT_TRUE(critical.icon);

  // The table's rows stand in a default cell while their cells lag a new
  // column list: an empty, plain text cell.
  const JournalCellView blank;
  EXPECT_EQ(blank.kind, K::Text);
  EXPECT_TRUE(blank.text.isEmpty());
  EXPECT_FALSE(blank.muted || blank.numeric || blank.strong || blank.alignEnd);
}

}  // namespace
}  // namespace tavrel::client::journal
