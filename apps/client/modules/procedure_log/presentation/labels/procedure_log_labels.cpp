/*
 * Maps the bridge's enumerations and records to French display text, and gathers the headers and
 * value names of an export. Enumeration labels sit in static tables that pick reads by index, so
 * the order of each table has to follow the enumeration. Missing optional values become a "not
 * recorded" text, a special label or nullopt, depending on the function. Record functions such as
 * billingProfile and columnValue combine these lookups, and exportLabels fills its value lists
 * through the same functions, so that a value carries the same words in both uses.
 */
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

#include "client/l10n/procedure_texts.h"

namespace tavrel::client::l10n {
namespace {

using namespace bridge;

// Reads up to the terminating zero and copies the characters, so the QString does not depend on
// the array it came from.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The label at the enumeration's index; the tables below list every value
// in enum order, so an index from a decoded enumeration is always inside.
template <class Enum, std::size_t N>
QString pick(Enum value, const char16_t* const (&labels)[N]) {
  // N is deduced from the table, so a value past its end gives an empty string and not a read out
  // of bounds; a negative value casts to a huge index and fails the same test. An entry left out
  // in the middle is not caught: the later labels move up by one and only the last value comes out
  // empty.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? s(labels[index]) : QString();
}

const char16_t kNotRecorded[] = u"Non renseigné";
// Agrees with "la satisfaction", which is feminine in French; the other fallbacks in this file use
// the masculine form.
const char16_t kNotRecordedFeminine[] = u"Non renseignée";
// The spaces are part of the separator, so callers join parts without adding their own.
const char16_t kDot[] = u" · ";

// Calls the label function on each array element and keeps the array's order. Enum is deduced from
// both arguments, so a function and an array of different enumerations do not compile together. A
// function that takes an optional does not fit either, which is why exportLabels handles
// satisfaction and ageBand in loops.
template <class Enum, std::size_t N>
List<QString> labelsOf(QString (*label)(Enum), const Enum (&values)[N]) {
  std::vector<QString> out;
  for (const Enum v : values) out.push_back(label(v));
  return makeList(std::move(out));
}

// Pairs a sheet title with its headers in the order given. The initializer list lives only for the
// call, but s copies each text, so the result keeps no pointer into it.
ExportTableLabels table(const char16_t* title, std::initializer_list<const char16_t*> headers) {
  std::vector<QString> out;
  for (const char16_t* h : headers) out.push_back(s(h));
  return ExportTableLabels(s(title), makeList(std::move(out)));
}

// The same conversion without a title, for the row and breakdown names that accompany a table.
List<QString> texts(std::initializer_list<const char16_t*> items) {
  std::vector<QString> out;
  for (const char16_t* t : items) out.push_back(s(t));
  return makeList(std::move(out));
}

}  // namespace

QString catalogKind(CatalogKind value) {
  static const char16_t* const k[] = {u"Pathologies",  u"Types d’intervention",
                                      u"Laboratoires", u"Actes CCAM",
                                      u"Tags",         u"Types d’événement indésirable"};
  return pick(value, k);
}

// Nine names cover indexes 0 to 8: index 1 gives "Turquoise", and an index of 9 would give an
// empty string.
QString tagColor(TagColor value) {
  static const char16_t* const k[] = {u"Bleu",  u"Turquoise", u"Vert",   u"Ambre", u"Orange",
                                      u"Rouge", u"Rose",      u"Violet", u"Gris"};
  return pick(value, k);
}

// PaymentTexts::kindName casts an index to this enumeration, so the table also sets the wording
// that PaymentTexts::kinds offers for selection.
QString paymentKind(PaymentKind value) {
  static const char16_t* const k[] = {u"Tarif CCAM", u"Dépassement", u"Autre"};
  return pick(value, k);
}

QString paymentStatus(PaymentStatus value) {
  static const char16_t* const k[] = {u"Non payé", u"Partiel", u"Payé"};
  return pick(value, k);
}

QString followUp(FollowUpStatus value) {
  static const char16_t* const k[] = {u"Fait", u"À venir", u"En retard"};
  return pick(value, k);
}

QString billingStatus(BillingStatus value) {
  static const char16_t* const k[] = {u"Complète", u"À compléter"};
  return pick(value, k);
}

// Has a third value for both sides, which LimbSide cannot express; the two enumerations are
// therefore labelled apart although "Gauche" and "Droit" appear in both.
QString laterality(Laterality value) {
  static const char16_t* const k[] = {u"Gauche", u"Droit", u"Bilatéral"};
  return pick(value, k);
}

QString limbSide(LimbSide value) {
  static const char16_t* const k[] = {u"Gauche", u"Droit"};
  return pick(value, k);
}

// The first letters of the limbSide labels, for places where the side follows a surgery name, as
// in surgeryLabel.
QString limbInitial(LimbSide value) {
  static const char16_t* const k[] = {u"G", u"D"};
  return pick(value, k);
}

QString sex(Sex value) {
  static const char16_t* const k[] = {u"Homme", u"Femme"};
  return pick(value, k);
}

QString optionalSex(std::optional<Sex> value) { return value ? sex(*value) : s(kNotRecorded); }

QString postOpOutcome(PostOpOutcome value) {
  static const char16_t* const k[] = {u"OK", u"Avec complications"};
  return pick(value, k);
}

QString optionalOutcome(std::optional<PostOpOutcome> value) {
  return value ? postOpOutcome(*value) : s(kNotRecorded);
}

// Runs from the least to the most satisfied, so index 0 is "Très insatisfait". No answer is an
// empty optional, not an entry of the table.
QString satisfaction(std::optional<Satisfaction> value) {
  static const char16_t* const k[] = {u"Très insatisfait", u"Insatisfait", u"Neutre", u"Satisfait",
                                      u"Très satisfait"};
  return value ? pick(*value, k) : s(kNotRecordedFeminine);
}

// Here the missing case is a value of the enumeration itself, so kNotRecorded is the table's last
// entry and the parameter needs no optional. U+00A0 keeps an amount and its euro sign on the same
// line.
QString feeBracket(FeeBracket value) {
  static const char16_t* const k[] = {u"0\u00A0€",           u"Moins de 50\u00A0€",
                                      u"50 à 100\u00A0€",    u"100 à 200\u00A0€",
                                      u"200\u00A0€ et plus", kNotRecorded};
  return pick(value, k);
}

// The bands meet without a gap in whole years: 17 belongs to the first, 18 opens the second and 75
// opens the last.
QString ageBand(std::optional<AgeBand> value) {
  static const char16_t* const k[] = {u"Moins de 18 ans", u"18 à 39 ans", u"40 à 59 ans",
                                      u"60 à 74 ans", u"75 ans et plus"};
  return value ? pick(*value, k) : s(kNotRecorded);
}

QString beneficiary(Beneficiary value) {
  static const char16_t* const k[] = {u"Droit commun", u"C2S", u"AME"};
  return pick(value, k);
}

// The codes in parentheses are part of the label, so they also appear in the export's list of
// reasons.
QString overFeeReason(OverFeeReason value) {
  static const char16_t* const k[] = {u"Exigence particulière du patient (DE)",
                                      u"Hors parcours de soins (DA)", u"Honoraires libres"};
  return pick(value, k);
}

QString adverseEventSeverity(AdverseEventSeverity value) {
  static const char16_t* const k[] = {u"Mineur", u"Modéré", u"Majeur", u"Critique"};
  return pick(value, k);
}

// Only a comma ends an entry, as adjacent literals join: the six lines below make four entries. A
// comma lost between two descriptions would merge them, shift the later ones and leave the last
// severity with an empty text.
QString adverseEventSeverityDescription(AdverseEventSeverity value) {
  static const char16_t* const k[] = {
      u"Gêne organisationnelle, léger retard, solution de contournement immédiate.",
      u"Retard significatif, stress de l’équipe, temps opératoire rallongé.",
      u"Annulation ou report de l’intervention, chirurgie dégradée, risque potentiel pour le "
      u"patient.",
      u"Événement indésirable grave (EIG), préjudice irréversible ou vital, erreur de patient ou "
      u"de côté."};
  return pick(value, k);
}

// An empty optional does not mean missing data here: it stands for a period that matches no
// preset, hence "Personnalisée…" and not the "not recorded" text.
QString timeframe(std::optional<TimeframePreset> value) {
  static const char16_t* const k[] = {u"Ce mois-ci", u"Depuis le 1er janvier", u"12 derniers mois",
                                      u"Année précédente"};
  return value ? pick(*value, k) : s(u"Personnalisée…");
}

QString comparison(Comparison value) {
  static const char16_t* const k[] = {u"Sans comparaison", u"Période précédente",
                                      u"Même période l’année précédente"};
  return pick(value, k);
}

// Holds one name for each of the eleven dimensions that filterValue handles. The order here is the
// enumeration's; the order of the cases in filterValue has no effect.
QString dimension(FilterDimension value) {
  static const char16_t* const k[] = {
      u"Intervention",       u"Pathologie",  u"Laboratoire", u"Tag", u"Acte",    u"Satisfaction",
      u"Suites opératoires", u"Dépassement", u"Sexe",        u"Âge", u"Paiement"};
  return pick(value, k);
}

// Indexes run across each line and then on to the next: 4 is "Sexe", 5 is "Tags" and 10 is
// "Durée". A new column has to be inserted at its place in the enumeration, not where the layout
// has room.
QString journalColumn(JournalTableColumn value) {
  static const char16_t* const k[] = {
      u"Date",     u"Patient",    u"Naissance",   u"Âge",          u"Sexe",
      u"Tags",     u"Pathologie", u"Côté",        u"Intervention", u"Laboratoire",
      u"Durée",    u"Cotation",   u"Total CCAM",  u"Dépassement",  u"Total",
      u"Paiement", u"Encaissé",   u"À encaisser", u"Suivi",        u"Événement indésirable"};
  return pick(value, k);
}

// The percentages are wording only; no amount is calculated from them here, so a changed rate has
// to be edited in the text as well.
QString association(AssociationCode value) {
  static const char16_t* const k[] = {u"Acte principal · 100 %", u"Deuxième acte · 50 %",
                                      u"Dérogation · 75 %", u"Dérogation · 100 %",
                                      u"Temps distincts · 100 %"};
  return pick(value, k);
}

QString actKind(ActKind value) {
  static const char16_t* const k[] = {u"Acte isolé", u"Procédure",
                                      u"Geste complémentaire ou supplément"};
  return pick(value, k);
}

// Returns text only for the exceptions. A reimbursable act gives nullopt, so a caller can leave
// the note out without comparing strings; a value outside the enumeration gives nullopt too.
std::optional<QString> reimbursement(Reimbursement value) {
  switch (value) {
    case Reimbursement::reimbursable:
      return std::nullopt;
    case Reimbursement::notReimbursable:
      return s(u"Non remboursable");
    case Reimbursement::conditional:
      return s(u"Remboursement sous conditions");
  }
  return std::nullopt;
}

// nullopt means that the act has no restriction by sex. "Patients" is the masculine form here and
// "patientes" the feminine, so the one letter carries the meaning.
std::optional<QString> actSex(std::optional<Sex> value) {
  if (!value) return std::nullopt;
  return *value == Sex::male ? s(u"Réservé aux patients") : s(u"Réservé aux patientes");
}

QString specialty(Specialty value) {
  static const char16_t* const k[] = {u"Chirurgie ou gynécologie-obstétrique",
                                      u"Anesthésie-réanimation", u"Pédiatrie", u"Médecine générale",
                                      u"Autre spécialité"};
  return pick(value, k);
}

QString sector(ConventionSector value) {
  static const char16_t* const k[] = {u"Secteur 1", u"Secteur 1 avec droit permanent à dépassement",
                                      u"Secteur 2", u"Non conventionné"};
  return pick(value, k);
}

// billingProfile leaves the option out when it is none, so "Aucune" does not appear in that
// summary.
QString practiceOption(PracticeOption value) {
  static const char16_t* const k[] = {u"Aucune", u"OPTAM", u"OPTAM-ACO"};
  return pick(value, k);
}

QString exportKindDescription(ExportKind value) {
  static const char16_t* const k[] = {
      u"Classeur avec vos interventions, vos actes CCAM et vos statistiques.",
      u"Journal des interventions en texte brut, lisible par tous les tableurs.",
      u"Rapport de statistiques prêt à imprimer ou à partager."};
  return pick(value, k);
}

// Short phrases for the same rules that ruleText in compliance_labels.cpp words as full sentences.
// That function picks by case name while this table depends on order, so a rule inserted in the
// enumeration must go at the same position here.
QString alertRule(ComplianceRule value) {
  static const char16_t* const k[] = {u"Dépassement chez un patient C2S",
                                      u"Dépassement en urgence",
                                      u"Honoraires libres en secteur 1",
                                      u"Motif du dépassement manquant",
                                      u"Exigence particulière du patient",
                                      u"Hors parcours de soins",
                                      u"Devis non remis",
                                      u"Dépassement élevé par rapport au tarif"};
  return pick(value, k);
}

// Without a side the label is returned unchanged. With a side, the initial and not the full word
// is passed on, so a left-sided surgery receives "G".
QString surgeryLabel(const SurgeryLabel& label) {
  if (!label.side()) return label.label();
  return surgeryTypeOnSide(label.label(), limbInitial(*label.side()));
}

QString paymentSuggestion(const PaymentSuggestion& suggestion,
                          const formatting::AppFormats& formats) {
  // A suggestion without a kind is labelled as the balance, "Solde". An over-fee suggestion gives
  // "Dépassement · " followed by the formatted amount.
  const QString kind = suggestion.kind() ? paymentKind(*suggestion.kind()) : s(u"Solde");
  return kind + s(kDot) + formats.money(suggestion.amount());
}

QString billingProfile(const BillingProfile& profile) {
  QString out = specialty(profile.specialty()) + s(kDot) + sector(profile.sector());
  // The option is added only when there is one, so no separator is left dangling. A paediatrician
  // in sector 2 reads "Pédiatrie · Secteur 2", and with the OPTAM option "Pédiatrie · Secteur 2 ·
  // OPTAM".
  if (profile.practiceOption() != PracticeOption::none) {
    out += s(kDot) + practiceOption(profile.practiceOption());
  }
  return out;
}

std::optional<QString> ageRange(std::optional<qint64> minimum, std::optional<qint64> maximum) {
  // Both bounds are tested first, because the single tests below would return early and drop the
  // other bound. The tests ask whether a bound is present, not whether it is nonzero, so a minimum
  // of 0 still counts as one. With neither bound there is no text at all.
  if (minimum && maximum) return ccamAgeRange(*minimum, *maximum);
  if (minimum) return ccamAgeFrom(*minimum);
  if (maximum) return ccamAgeUntil(*maximum);
  return std::nullopt;
}

// Typed values are tried first, as their wording comes from this file; the first one that is set
// wins. The facet's own label is used only when none of the four is set, and "Non renseigné" when
// that label is missing too.
QString columnValue(const ColumnFacet& facet) {
  const ColumnValue& v = facet.value();
  if (v.laterality()) return laterality(*v.laterality());
  if (v.feeBracket()) return feeBracket(*v.feeBracket());
  if (v.paymentStatus()) return paymentStatus(*v.paymentStatus());
  if (v.followUp()) return followUp(*v.followUp());
  return facet.label().value_or(s(kNotRecorded));
}

// Dimensions with a fixed set of values are translated through the functions above, and the others
// show the label that the filter carries. The functions that accept an optional handle a missing
// value themselves.
QString filterValue(const CrossFilter& filter) {
  switch (filter.dimension()) {
    case FilterDimension::satisfaction:
      return satisfaction(filter.satisfaction());
    case FilterDimension::outcome:
      return optionalOutcome(filter.outcome());
    case FilterDimension::feeBracket:
      // feeBracket takes a plain enumeration, so a missing bracket is first mapped to its
      // notRecorded value, which prints "Non renseigné".
      return feeBracket(filter.feeBracket().value_or(FeeBracket::notRecorded));
    case FilterDimension::sex:
      return optionalSex(filter.sex());
    case FilterDimension::ageBand:
      return ageBand(filter.ageBand());
    case FilterDimension::payment:
      // The payment enumeration has no "not recorded" value, so a filter without a status reads
      // "Non payé".
      return paymentStatus(filter.paymentStatus().value_or(PaymentStatus::unpaid));
    // These dimensions have no enumeration to translate, so they leave the switch for the label
    // below. Naming them instead of writing default lets the compiler warn when a new dimension
    // has no case.
    case FilterDimension::surgeryType:
    case FilterDimension::pathology:
    case FilterDimension::laboratory:
    case FilterDimension::tag:
    case FilterDimension::act:
      break;
  }
  return filter.label().value_or(s(kNotRecorded));
}

QString billingIssue(const BillingIssue& issue, const formatting::AppFormats& formats) {
  // What subject and other stand for depends on the kind, for example one modifier or a pair of
  // acts. Missing ones become empty strings, so the sentence is still built but has a gap where
  // the name would be.
  const QString subject = issue.subject().value_or(QString());
  const QString other = issue.other().value_or(QString());
  switch (issue.kind()) {
    case BillingIssueKind::profileMissing:
      return s(u"Définissez votre profil de facturation pour calculer le tarif.");
    case BillingIssueKind::outsideHistory:
      // The date is the only part of an issue that needs formats. Without one, the sentence is
      // built around an empty string.
      return issueOutsideHistory(issue.date() ? formats.date(*issue.date()) : QString());
    case BillingIssueKind::notInReference:
      return s(u"Code absent de la CCAM\u202F: non compté dans le tarif.");
    case BillingIssueKind::notInForce:
      return s(u"Acte non en vigueur à la date de l’intervention.");
    case BillingIssueKind::noTariff:
      return s(u"Aucun tarif dans votre grille.");
    case BillingIssueKind::ageRestricted:
      return s(u"L’âge du patient ne correspond pas à cet acte.");
    case BillingIssueKind::sexRestricted:
      return s(u"Le sexe du patient ne correspond pas à cet acte.");
    case BillingIssueKind::activityUnavailable:
      return issueActivityUnavailable(subject);
    case BillingIssueKind::phaseUnavailable:
      return issuePhaseUnavailable(subject);
    case BillingIssueKind::modifierNotAllowed:
      return issueModifierNotAllowed(subject);
    case BillingIssueKind::modifierAgeRestricted:
      return issueModifierAgeRestricted(subject);
    case BillingIssueKind::modifierOncePerClaim:
      return issueModifierOnce(subject);
    case BillingIssueKind::tooManyModifiers:
      // A missing limit is passed on as 0, so the sentence would then name 0 as the maximum.
      return issueTooManyModifiers(issue.limit().value_or(0));
    case BillingIssueKind::incompatibleModifiers:
      return issueIncompatibleModifiers(subject, other);
    case BillingIssueKind::incompatibleActs:
      return issueIncompatibleActs(subject, other);
    case BillingIssueKind::complementaryWithoutMain:
      return s(u"Geste complémentaire ou supplément\u202F: ajoutez l’acte auquel il se rapporte.");
    case BillingIssueKind::excludedByAssociation:
      return s(u"Non facturé\u202F: au-delà de deux actes associés.");
    case BillingIssueKind::duplicatePrincipal:
      return s(u"Un seul acte peut porter le code d’association 1.");
    case BillingIssueKind::noAssociationRate:
      return s(u"Ce code d’association ne s’applique pas à votre grille.");
  }
  // Reached only by a value outside the cases above; the caller then receives an empty text.
  return QString();
}

// Builds the complete set of export texts anew on each call. The lists carry no keys: an entry is
// known only by its position, so adding, dropping or moving one changes which text an index stands
// for. Value names come from the label functions above, while headers and row names are written
// out here.
ExportLabels exportLabels() {
  const ExportTableLabels procedures = table(u"Interventions", {u"Date de l’intervention",
                                                                u"Nom",
                                                                u"Prénom",
                                                                u"Date de naissance",
                                                                u"Sexe",
                                                                u"Tags",
                                                                u"Pathologie",
                                                                u"Côté",
                                                                u"Type d’intervention",
                                                                u"Laboratoire",
                                                                u"Durée opératoire",
                                                                u"Cotation CCAM",
                                                                u"Libellés des actes",
                                                                u"Tarif CCAM",
                                                                u"Dépassement d’honoraires",
                                                                u"Couverture du patient",
                                                                u"Urgence médicale",
                                                                u"Motif du dépassement",
                                                                u"Devis remis au patient",
                                                                u"Facturation",
                                                                u"Suivi",
                                                                u"Résultat post-opératoire",
                                                                u"Satisfaction du patient",
                                                                u"Notes de suivi",
                                                                u"Notes internes",
                                                                u"Événement indésirable",
                                                                u"Type d’événement",
                                                                u"Gravité",
                                                                u"Description de l’événement",
                                                                u"Encaissé",
                                                                u"Reste à encaisser",
                                                                u"Paiement"});
  const ExportTableLabels acts =
      table(u"Actes", {u"Date de l’intervention", u"Nom", u"Prénom", u"Code", u"Libellé",
                       u"Activité", u"Phase", u"Modificateurs", u"Association", u"Côté",
                       u"Tarif de base", u"Taux", u"Montant", u"Facturé"});
  // Takes two lists of different kinds: the table's column headers, then the fifteen indicator
  // names, which are not headers.
  const ExportSummaryLabels summary(
      table(u"Synthèse",
            {u"Indicateur", u"Période sélectionnée", u"Période de comparaison", u"Variation"}),
      texts({u"Début de la période", u"Fin de la période", u"Interventions",
             u"Total des dépassements", u"Dépassement moyen", u"Taux de suivi post-opératoire",
             u"Temps au bloc", u"Durée moyenne", u"Tarif CCAM", u"Honoraires", u"Honoraires nets",
             u"Encaissé", u"Reste à encaisser", u"Âge moyen", u"Taux de complications"}));
  // Follows the same pattern as the summary: four column headers first, then the name of each
  // breakdown.
  const ExportBreakdownLabels breakdowns(
      table(u"Répartitions",
            {u"Répartition", u"Valeur", u"Interventions", u"Part des interventions"}),
      texts({u"Type d’intervention", u"Pathologie", u"Laboratoire", u"Tranche de dépassement",
             u"Résultat post-opératoire", u"Satisfaction du patient", u"Tags", u"Acte", u"Sexe",
             u"Âge", u"Paiement", u"Motif du dépassement", u"Couverture du patient",
             u"Points à vérifier"}));
  const ExportTableLabels durations =
      table(u"Durées", {u"Intervention", u"Durée moyenne", u"Interventions avec durée renseignée"});
  // The same three measures appear twice, once for the chosen period and once for the comparison;
  // the words in parentheses keep the headers distinct.
  const ExportTableLabels trend =
      table(u"Évolution",
            {u"Début", u"Fin", u"Interventions", u"Dépassements", u"Tarif CCAM",
             u"Interventions (période de comparaison)", u"Dépassements (période de comparaison)",
             u"Tarif CCAM (période de comparaison)"});

  // The arrays from here to kSeverities list the values in the order of the label tables, so a
  // position in an exported list equals the value's index. labelsOf looks each label up by value:
  // a wrong order here would still give correct words, but at the wrong positions. A value missing
  // from an array is missing from the export list, with no error.
  static const Sex kSexes[] = {Sex::male, Sex::female};
  static const Laterality kLateralities[] = {Laterality::left, Laterality::right,
                                             Laterality::bilateral};
  static const LimbSide kSides[] = {LimbSide::left, LimbSide::right};
  static const PostOpOutcome kOutcomes[] = {PostOpOutcome::uneventful,
                                            PostOpOutcome::complications};
  static const FeeBracket kBrackets[] = {FeeBracket::zero,        FeeBracket::under50,
                                         FeeBracket::from50To100, FeeBracket::from100To200,
                                         FeeBracket::from200,     FeeBracket::notRecorded};
  static const FollowUpStatus kFollowUps[] = {FollowUpStatus::completed, FollowUpStatus::upcoming,
                                              FollowUpStatus::overdue};
  static const BillingStatus kBilling[] = {BillingStatus::complete, BillingStatus::pending};
  static const PaymentStatus kPayments[] = {PaymentStatus::unpaid, PaymentStatus::partial,
                                            PaymentStatus::paid};
  static const OverFeeReason kReasons[] = {OverFeeReason::patientRequirement,
                                           OverFeeReason::outsideCarePathway,
                                           OverFeeReason::freeFees};
  static const Beneficiary kBeneficiaries[] = {Beneficiary::standard, Beneficiary::c2S,
                                               Beneficiary::ame};
  static const ComplianceRule kRules[] = {
      ComplianceRule::overFeeOnC2S,          ComplianceRule::overFeeInEmergency,
      ComplianceRule::freeFeesInSector1,     ComplianceRule::reasonMissingInSector1,
      ComplianceRule::particularRequirement, ComplianceRule::outsideCarePathway,
      ComplianceRule::writtenEstimate,       ComplianceRule::overFeeAboveReference};
  static const AdverseEventSeverity kSeverities[] = {
      AdverseEventSeverity::minor, AdverseEventSeverity::moderate, AdverseEventSeverity::major,
      AdverseEventSeverity::critical};

  std::vector<QString> satisfactions;
  // satisfaction takes an optional, which labelsOf cannot match with an array of plain values, so
  // the values are counted by index. This needs an enumeration without gaps that starts at 0 and
  // ends with verySatisfied; a value added after it would be skipped. The table above gives five
  // names, from index 0 to 4.
  for (int i = 0; i <= static_cast<int>(Satisfaction::verySatisfied); ++i) {
    satisfactions.push_back(satisfaction(static_cast<Satisfaction>(i)));
  }
  std::vector<QString> ageBands;
  // Relies in the same way on from75 being the last band. Each cast value fills the optional, so
  // "Non renseigné" does not enter this list; it is passed separately below.
  for (int i = 0; i <= static_cast<int>(AgeBand::from75); ++i) {
    ageBands.push_back(ageBand(static_cast<AgeBand>(i)));
  }
  // The arguments are matched by position and many share the type List<QString>, so two swapped
  // lists would still compile and put names under the wrong field. The feminine fallback comes
  // right after the satisfaction names it agrees with, and the general one after the severities,
  // before the words for yes and no.
  const ExportValueLabels values(
      labelsOf(&sex, kSexes), labelsOf(&laterality, kLateralities), labelsOf(&limbInitial, kSides),
      labelsOf(&postOpOutcome, kOutcomes), makeList(std::move(satisfactions)),
      s(kNotRecordedFeminine), labelsOf(&feeBracket, kBrackets), labelsOf(&followUp, kFollowUps),
      labelsOf(&billingStatus, kBilling), labelsOf(&paymentStatus, kPayments),
      makeList(std::move(ageBands)), labelsOf(&overFeeReason, kReasons),
      labelsOf(&beneficiary, kBeneficiaries), labelsOf(&alertRule, kRules),
      labelsOf(&adverseEventSeverity, kSeverities), s(kNotRecorded), s(u"Oui"), s(u"Non"));
  // The interface's date pattern dd/MM/yyyy, lower-cased.
  return ExportLabels(procedures, acts, summary, breakdowns, durations, trend, values, s(u","),
                      s(u"dd/mm/yyyy"));
}

}  // namespace tavrel::client::l10n
