// The composed labels, the labels that may be absent, and the shape of the
// export's text bundle. U+00A0, U+202F, U+2019 and U+2026 are escapes.
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

#include <gtest/gtest.h>

namespace tavrel::client::l10n {
namespace {

using namespace bridge;

// Checks the label functions by building bridge records, passing them through, and comparing the
// results with exact French texts or, for whole enumerations, only with emptiness. Three small
// builders fill in the record fields a case leaves out, so each case names just what decides its
// text. Two tests walk tables of named cases, and the others assert directly. The tests share no
// mutable state and can run in any order; kFormats is constant and serves the two functions that
// take formats, paymentSuggestion and billingIssue.
const formatting::AppFormats kFormats;

// Without a label the filter carries only its dimension, which makes filterValue fall back to that
// dimension's wording for an absent value: "Non payé" for payment, "Non renseignée" for
// satisfaction, "Non renseigné" for the fee bracket.
CrossFilter filterOf(FilterDimension dimension, std::optional<QString> label = std::nullopt) {
  // The constructor takes nine positional arguments and the label is the third; the other optional
  // values stay empty, so no case here covers a filter that holds a typed value.
  return CrossFilter(dimension, std::nullopt, std::move(label), std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// The optional parts are positional, so a case that needs a later one must pass std::nullopt for
// those before it, as the limit of 4 does below.
BillingIssue issueOf(BillingIssueKind kind, std::optional<QString> subject = std::nullopt,
                     std::optional<QString> other = std::nullopt,
                     std::optional<quint32> limit = std::nullopt,
                     std::optional<CalendarDate> date = std::nullopt) {
  // The second argument is false for every issue built here, so the expected sentences are checked
  // for that value alone.
  return BillingIssue(kind, false, std::move(subject), std::move(other), limit, date);
}

// The label has no default, so each facet case must state whether one is present; the final 1 is
// the same for all of them.
ColumnFacet facetOf(ColumnValue value, std::optional<QString> label) {
  return ColumnFacet(std::move(value), std::move(label), 1);
}

// Amounts go in as hundredths of a euro: 12345 reads "123,45" and 12000 reads "120", without
// decimals. The facet cases fix a precedence: with a laterality, a fee bracket and the label "x"
// all set, the laterality is shown, while a facet holding the text "id" shows its label "Arthrose"
// instead.
TEST(ProcedureLogLabelsTest, ComposedLabels) {
  const struct {
    const char* name;
    // Holds the finished text, so every label function in the table runs while the array is
    // initialised, before the first comparison.
    QString actual;
    const char* expected;
  } cases[] = {
      {"surgery without side", surgeryLabel(SurgeryLabel(QStringLiteral("Genou"), std::nullopt)),
       "Genou"},
      {"surgery right", surgeryLabel(SurgeryLabel(QStringLiteral("Genou"), LimbSide::right)),
       "Genou (D)"},
      {"balance", paymentSuggestion(PaymentSuggestion(std::nullopt, 12000), kFormats),
       "Solde · 120\u00A0€"},
      {"over-fee", paymentSuggestion(PaymentSuggestion(PaymentKind::overFee, 12345), kFormats),
       "Dépassement · 123,45\u00A0€"},
      {"profile two parts",
       billingProfile(
           BillingProfile(Specialty::anesthesia, ConventionSector::one, PracticeOption::none)),
       "Anesthésie-réanimation · Secteur 1"},
      {"profile three parts",
       billingProfile(BillingProfile(Specialty::surgeryObstetrics, ConventionSector::two,
                                     PracticeOption::optamAco)),
       "Chirurgie ou gynécologie-obstétrique · Secteur 2 · OPTAM-ACO"},
      {"payment absent", filterValue(filterOf(FilterDimension::payment)), "Non payé"},
      {"bracket absent", filterValue(filterOf(FilterDimension::feeBracket)), "Non renseigné"},
      {"satisfaction absent", filterValue(filterOf(FilterDimension::satisfaction)),
       "Non renseignée"},
      {"age band absent", filterValue(filterOf(FilterDimension::ageBand)), "Non renseigné"},
      {"label dimension", filterValue(filterOf(FilterDimension::tag, QStringLiteral("Urgent"))),
       "Urgent"},
      {"label dimension absent", filterValue(filterOf(FilterDimension::surgeryType)),
       "Non renseigné"},
      {"facet laterality first",
       columnValue(facetOf(ColumnValue(std::nullopt, Laterality::bilateral, FeeBracket::zero,
                                       std::nullopt, std::nullopt),
                           QStringLiteral("x"))),
       "Bilatéral"},
      {"facet follow-up",
       columnValue(facetOf(ColumnValue(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       FollowUpStatus::overdue),
                           std::nullopt)),
       "En retard"},
      {"facet own label",
       columnValue(facetOf(ColumnValue(QStringLiteral("id"), std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt),
                           QStringLiteral("Arthrose"))),
       "Arthrose"},
      {"facet without label",
       columnValue(facetOf(
           ColumnValue(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
           std::nullopt)),
       "Non renseigné"},
      {"custom timeframe", timeframe(std::nullopt), "Personnalisée\u2026"},
      {"fee bracket", feeBracket(FeeBracket::from200), "200\u00A0€ et plus"},
      {"association", association(AssociationCode::half), "Deuxième acte · 50 %"},
  };
  // The expected texts are narrow literals with accents and escapes, so they are decoded as UTF-8
  // before the comparison. EXPECT_EQ lets the loop go on after a mismatch, and the case name tells
  // which one failed.
  for (const auto& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.name;
}

// An absent label is std::nullopt, which differs from an empty string: a function that returned an
// empty QString would fail these checks.
TEST(ProcedureLogLabelsTest, AbsentLabels) {
  EXPECT_EQ(ageRange(std::nullopt, std::nullopt), std::nullopt);
  // One bound selects an open-ended sentence and two select the full range, so 18 alone gives "À
  // partir de 18 ans" and 1 with 16 gives "De 1 à 16 ans".
  EXPECT_EQ(ageRange(18, std::nullopt), QStringLiteral("À partir de 18 ans"));
  EXPECT_EQ(ageRange(std::nullopt, 16), QStringLiteral("Jusqu\u2019à 16 ans"));
  EXPECT_EQ(ageRange(1, 16), QStringLiteral("De 1 à 16 ans"));
  EXPECT_EQ(reimbursement(Reimbursement::reimbursable), std::nullopt);
  EXPECT_EQ(reimbursement(Reimbursement::conditional),
            QStringLiteral("Remboursement sous conditions"));
  EXPECT_EQ(actSex(std::nullopt), std::nullopt);
  EXPECT_EQ(actSex(Sex::female), QStringLiteral("Réservé aux patientes"));
}

// Pins what a sentence becomes when its data is missing: an absent date or subject leaves an empty
// slot with the spaces on both sides kept, and an absent limit reads as 0.
TEST(ProcedureLogLabelsTest, BillingIssues) {
  const struct {
    const char* name;
    // Holds the record, not the text, so billingIssue runs inside the loop, one case at a time.
    BillingIssue issue;
    const char* expected;
  } cases[] = {
      {"incompatible acts",
       issueOf(BillingIssueKind::incompatibleActs, QStringLiteral("YYYY001"),
               QStringLiteral("ZZZZ002")),
       "YYYY001 et ZZZZ002 ne peuvent pas être facturés ensemble."},
      {"outside history with date",
       issueOf(BillingIssueKind::outsideHistory, std::nullopt, std::nullopt, std::nullopt,
               CalendarDate(2005, 3, 1)),
       "Les tarifs antérieurs au 01/03/2005 ne sont pas disponibles."},
      {"outside history without date", issueOf(BillingIssueKind::outsideHistory),
       "Les tarifs antérieurs au  ne sont pas disponibles."},
      {"too many without limit", issueOf(BillingIssueKind::tooManyModifiers),
       "0 modificateurs tarifants au maximum."},
      {"too many", issueOf(BillingIssueKind::tooManyModifiers, std::nullopt, std::nullopt, 4),
       "4 modificateurs tarifants au maximum."},
      {"modifier without subject", issueOf(BillingIssueKind::modifierOncePerClaim),
       "Le modificateur  ne peut être facturé qu\u2019une fois."},
      {"narrow colon", issueOf(BillingIssueKind::notInReference),
       "Code absent de la CCAM\u202F: non compté dans le tarif."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(billingIssue(c.issue, kFormats), QString::fromUtf8(c.expected)) << c.name;
  }
  // Every kind has a sentence.
  for (int k = 0; k <= static_cast<int>(BillingIssueKind::noAssociationRate); ++k) {
    // Issues are built with no subject, date or limit, so this also shows that each sentence
    // survives without its data. The loop stops at noAssociationRate; a kind numbered after it is
    // visited only if the bound is changed.
    EXPECT_FALSE(billingIssue(issueOf(static_cast<BillingIssueKind>(k)), kFormats).isEmpty()) << k;
  }
}

// Lists are pinned by their size and, for some, their first or last entry, so adding or removing
// an export column means updating the count here.
TEST(ProcedureLogLabelsTest, ExportLabelsBundle) {
  const ExportLabels labels = exportLabels();
  EXPECT_EQ(labels.procedures().headers()->size(), 32u);
  EXPECT_EQ(labels.procedures().headers()->front(), QStringLiteral("Date de l\u2019intervention"));
  EXPECT_EQ(labels.procedures().headers()->back(), QStringLiteral("Paiement"));
  EXPECT_EQ(labels.acts().headers()->size(), 14u);
  EXPECT_EQ(labels.summary().rows()->size(), 15u);
  EXPECT_EQ(labels.summary().table().headers()->size(), 4u);
  EXPECT_EQ(labels.breakdowns().dimensions()->size(), 14u);
  EXPECT_EQ(labels.trend().headers()->size(), 8u);
  EXPECT_EQ(labels.durations().headers()->size(), 3u);
  const ExportValueLabels& v = labels.values();
  // Vector equality also checks the order, so G must come before D.
  EXPECT_EQ(*v.limbInitial(), (std::vector<QString>{QStringLiteral("G"), QStringLiteral("D")}));
  EXPECT_EQ(v.satisfaction()->size(), 5u);
  EXPECT_EQ(v.satisfactionNotRecorded(), QStringLiteral("Non renseignée"));
  // The wording for a missing bracket is the sixth and last entry of this list, whereas
  // satisfaction keeps its own in a separate field beside its five entries.
  EXPECT_EQ(v.feeBracket()->size(), 6u);
  EXPECT_EQ(v.feeBracket()->back(), QStringLiteral("Non renseigné"));
  EXPECT_EQ(v.ageBand()->size(), 5u);
  // ASSERT_EQ ends the test on a wrong count, so front and back below are read only from a list of
  // eight.
  ASSERT_EQ(v.complianceRules()->size(), 8u);
  EXPECT_EQ(v.complianceRules()->front(), QStringLiteral("Dépassement chez un patient C2S"));
  EXPECT_EQ(v.complianceRules()->back(), QStringLiteral("Dépassement élevé par rapport au tarif"));
  EXPECT_EQ(v.adverseEventSeverity()->back(), QStringLiteral("Critique"));
  EXPECT_EQ(v.notRecorded(), QStringLiteral("Non renseigné"));
  EXPECT_EQ(v.yes(), QStringLiteral("Oui"));
  EXPECT_EQ(v.no(), QStringLiteral("Non"));
  EXPECT_EQ(labels.decimalSeparator(), QStringLiteral(","));
  EXPECT_EQ(labels.dateFormat(), QStringLiteral("dd/mm/yyyy"));
}

// Every value of every enumeration has a label: a missing table entry
// would show an empty text.
TEST(ProcedureLogLabelsTest, NoValueIsLeftUnnamed) {
  // The bound is a count and therefore exclusive, while the loops below name an enumerator and
  // include it; that enumerator must be the highest for the loop to reach every value.
  for (int i = 0; i < procedure_log::kJournalTableColumnCount; ++i) {
    EXPECT_FALSE(journalColumn(static_cast<JournalTableColumn>(i)).isEmpty()) << i;
  }
  for (int i = 0; i <= static_cast<int>(FilterDimension::payment); ++i) {
    EXPECT_FALSE(dimension(static_cast<FilterDimension>(i)).isEmpty()) << i;
  }
  for (int i = 0; i <= static_cast<int>(TagColor::gray); ++i) {
    EXPECT_FALSE(tagColor(static_cast<TagColor>(i)).isEmpty()) << i;
  }
  for (int i = 0; i <= static_cast<int>(CatalogKind::adverseEventType); ++i) {
    EXPECT_FALSE(catalogKind(static_cast<CatalogKind>(i)).isEmpty()) << i;
  }
  // The loops accept any text that is not empty, so these two comparisons add exact wording for
  // one column and one export kind.
  EXPECT_EQ(journalColumn(JournalTableColumn::adverseEvent),
            QStringLiteral("Événement indésirable"));
  EXPECT_EQ(exportKindDescription(ExportKind::pdf),
            QStringLiteral("Rapport de statistiques prêt à imprimer ou à partager."));
}

}  // namespace
}  // namespace tavrel::client::l10n
