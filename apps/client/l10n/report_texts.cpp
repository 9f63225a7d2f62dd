/*
 * Builds the French texts for accounting, key figures, charts, collection, compliance, backup,
 * erasure and export. Amounts, rates, durations and dates come in already formatted and are placed
 * as they are, while counts are turned into digits and matched to a wording by plural(). Some
 * functions return whole sentences and others return lowercase fragments meant to follow other
 * text, so the capital letter and final punctuation of each wording matter. No state is kept
 * between calls. The backup, erasure and export counts use grouped digits; the other counts use
 * plain ones.
 */
#include "client/l10n/report_texts.h"

#include "client/foundation/formatting/french_plural.h"

namespace tavrel::client::l10n {
namespace {

// Plain digits, with no separator between thousands.
QString n(qint64 value) { return plainInteger(value); }
// Grouped digits, used from the backup texts onward for the counts of imported, erased and
// exported records.
QString g(qint64 value) { return groupedInteger(value); }

// Shared ending of complianceTrackingAboveReference. It starts with a space because it follows the
// rate directly. It is a null-terminated UTF-16 array rather than a QString, so no object has to
// be constructed at program start.
const char16_t kTactAndMeasure[] =
    u" du tarif\u202F: à justifier au regard du tact et de la mesure.";

}  // namespace

QString accountingProcedures(qint64 count) {
  return plural(count, QStringLiteral("Aucune intervention"), QStringLiteral("1 intervention"),
                n(count) + QStringLiteral(" interventions"));
}
QString accountingToCollect(qint64 count, const QString& amount) {
  // At zero the amount is left out entirely, so whatever the caller passes then is not shown. With
  // 3 and "450 €" the result is "3 interventions avec 450 € à encaisser."
  return plural(
      count, QStringLiteral("Aucune intervention à encaisser."),
      QStringLiteral("1 intervention avec ") + amount + QStringLiteral(" à encaisser."),
      n(count) + QStringLiteral(" interventions avec ") + amount + QStringLiteral(" à encaisser."));
}
QString accountingUnpriced(qint64 count) {
  // Kept apart because the singular and plural wordings share this ending. It brings its own
  // leading space and final full stop, so neither wording may add one; the zero wording is
  // complete without it.
  const QString reason = QStringLiteral(
      " : acte absent de la nomenclature ou date antérieure à l\u2019historique des tarifs.");
  return plural(count, QStringLiteral("Tarif CCAM connu pour toutes les interventions."),
                QStringLiteral("Tarif CCAM inconnu pour 1 intervention") + reason,
                QStringLiteral("Tarif CCAM inconnu pour ") + n(count) +
                    QStringLiteral(" interventions") + reason);
}
QString accountingPending(qint64 count) {
  // Zero confirms that nothing is missing. The other wordings add a second sentence warning that
  // the totals are provisional, so that warning disappears once the count falls to 0.
  return plural(
      count, QStringLiteral("Toutes les interventions sont cotées, avec leur dépassement."),
      QStringLiteral("1 intervention sans cotation ou sans dépassement renseigné. Les totaux sont "
                     "provisoires."),
      n(count) + QStringLiteral(" interventions sans cotation ou sans dépassement renseigné. Les "
                                "totaux sont provisoires."));
}
QString accountingReceiptsCount(qint64 count) {
  return plural(count, QStringLiteral("Aucun paiement"), QStringLiteral("1 paiement"),
                n(count) + QStringLiteral(" paiements"));
}
QString accountingRedevance(const QString& rate) {
  return QStringLiteral("Redevance (") + rate + u')';
}

QString comparedWith(const QString& range) { return QStringLiteral("Comparaison\u202F: ") + range; }
QString kpiTrend(const QString& change) {
  // The change is inserted with whatever sign and unit the caller gave it: "+12 %" reads "+12 %
  // par rapport à la comparaison".
  return change + QStringLiteral(" par rapport à la comparaison");
}
QString kpiTrendPoints(qint64 points, const QString& value) {
  // A fall must follow the same agreement as a rise, so the sign is removed before choosing the
  // word. With -1 and "-1" the magnitude is 1 and the text starts "-1 pt"; with -3 it is 3 and the
  // text uses "pts". The sign the user sees comes from the value text alone.
  const qint64 magnitude = points < 0 ? -points : points;
  return plural(magnitude, value + QStringLiteral(" pt"), value + QStringLiteral(" pts")) +
         QStringLiteral(" par rapport à la comparaison");
}
QString kpiAverageDurationDetail(const QString& duration) {
  return QStringLiteral("Durée moyenne\u202F: ") + duration;
}
QString kpiRevenueDetail(const QString& amount) {
  return QStringLiteral("Dont tarif CCAM : ") + amount;
}
QString kpiOutstandingDetail(qint64 count) {
  return plural(count, QStringLiteral("Rien à encaisser"),
                QStringLiteral("1 intervention à encaisser"),
                n(count) + QStringLiteral(" interventions à encaisser"));
}
QString kpiFollowUpMissing(qint64 count) {
  return plural(count, QStringLiteral("Aucun suivi manquant"), QStringLiteral("1 suivi manquant"),
                n(count) + QStringLiteral(" suivis manquants"));
}
QString kpiAgeValue(qint64 years) {
  // Zero is written "0 an" in the singular, as French does for numbers below 2.
  return plural(years, QStringLiteral("0 an"), QStringLiteral("1 an"),
                n(years) + QStringLiteral(" ans"));
}
QString kpiEstimatesDetail(qint64 given, qint64 count) {
  // The second half comes after "sur", which is why its zero wording starts in lowercase. With 3
  // given out of 8, the result is "3 sur 8 dépassements soumis à devis".
  return n(given) + QStringLiteral(" sur ") +
         plural(count, QStringLiteral("aucun dépassement soumis à devis"),
                QStringLiteral("1 dépassement soumis à devis"),
                n(count) + QStringLiteral(" dépassements soumis à devis"));
}
QString kpiComplicationsDetail(qint64 complications, qint64 recorded) {
  // Two independent counts, so plural() runs twice: 1 and 15 give "1 complication sur 15 suites
  // renseignées". Only the first zero wording has a capital, since the second falls in
  // mid-sentence.
  return plural(complications, QStringLiteral("Aucune complication"),
                QStringLiteral("1 complication"),
                n(complications) + QStringLiteral(" complications")) +
         QStringLiteral(" sur ") +
         plural(recorded, QStringLiteral("aucune suite renseignée"),
                QStringLiteral("1 suite renseignée"),
                n(recorded) + QStringLiteral(" suites renseignées"));
}
QString chartShare(qint64 count, const QString& share) {
  // The share is ready-made text and is not computed from the count: 12 and "30 %" give "12 (30
  // %)".
  return n(count) + QStringLiteral(" (") + share + u')';
}
QString chartDurationShare(const QString& duration, qint64 count) {
  // No-break spaces tie the number to its noun, so a narrow chart label cannot wrap between "12"
  // and "interventions".
  return duration + QStringLiteral(" en moyenne sur ") +
         plural(count, QStringLiteral("aucune\u00A0intervention"),
                QStringLiteral("1\u00A0intervention"),
                n(count) + QStringLiteral("\u00A0interventions"));
}

QString collectionAwaiting(qint64 count) {
  return plural(count, QStringLiteral("Aucune intervention en attente"),
                QStringLiteral("1 intervention en attente"),
                n(count) + QStringLiteral(" interventions en attente"));
}
QString collectionOutstanding(const QString& amount) {
  return amount + QStringLiteral(" à encaisser");
}
QString collectionRowRemaining(const QString& amount) { return QStringLiteral("Reste ") + amount; }
QString collectionPaymentAdded(const QString& amount, const QString& patient) {
  return QStringLiteral("Paiement de ") + amount + QStringLiteral(" ajouté à ") + patient;
}
QString collectionSessionChip(qint64 count, const QString& amount) {
  // The amount follows in all cases, even when no payment has been entered, so the caller must
  // supply one for zero as well, for example "Aucun paiement saisi · 0 €".
  return plural(count, QStringLiteral("Aucun paiement saisi"), QStringLiteral("1 paiement saisi"),
                n(count) + QStringLiteral(" paiements saisis")) +
         QStringLiteral(" · ") + amount;
}
QString collectionMatchesAmount(const QString& amount) {
  return QStringLiteral("Correspond à ") + amount;
}
QString collectionCloseToAmount(const QString& amount) {
  return QStringLiteral("Proche de ") + amount;
}
QString collectionNoMatchForAmount(const QString& amount) {
  // The sentence continues after the amount with a full stop and a second sentence, so the amount
  // must not carry punctuation of its own.
  return QStringLiteral("Aucune intervention n\u2019attend exactement ") + amount +
         QStringLiteral(". Choisissez-en une ci-dessous ou cherchez par nom.");
}

QString complianceLine(const QString& label, const QString& value) {
  return label + QStringLiteral("\u202F: ") + value;
}
QString complianceEngagementLimit(qint64 max) {
  return QStringLiteral("Vous avez atteint le nombre maximal de lignes (") + n(max) +
         QStringLiteral(").");
}
QString compliancePaymentDelayInvalid(qint64 max) {
  // Words both bounds as accepted values: a maximum of 90 gives "entre 0 et 90." The check itself
  // belongs to the caller, which must use the same maximum.
  return QStringLiteral("Saisissez un nombre de jours entre 0 et ") + n(max) + u'.';
}
QString compliancePaymentDelayUnit(qint64 days) {
  // Returns the unit without the number, for display beside a separate value. Having no zero
  // wording, 0 takes the singular "jour", as French requires.
  return plural(days, QStringLiteral("jour"), QStringLiteral("jours"));
}
QString compliancePaymentDelayValue(qint64 days) {
  // Zero days is a real setting, not an absence, so it reads as due from the day of the procedure
  // itself. 30 gives "30 jours après l’intervention".
  return plural(days, QStringLiteral("Dès le jour de l\u2019intervention"),
                QStringLiteral("1 jour après l\u2019intervention"),
                n(days) + QStringLiteral(" jours après l\u2019intervention"));
}
QString complianceObligationFrom(const QString& date) {
  return QStringLiteral("À partir du ") + date;
}
QString complianceOverFeeAboveReference(const QString& share) {
  // The share needs its own percent sign, since the text goes straight on with "du tarif".
  return QStringLiteral("Ce dépassement représente environ ") + share +
         QStringLiteral(
             " du tarif. À ce niveau, l\u2019Assurance Maladie peut examiner la pratique "
             "tarifaire\u202F: le montant doit rester fixé avec tact et mesure.");
}
QString complianceWrittenEstimateOwed(const QString& amount) {
  // The quoted words name a "Devis remis au patient" box the user is told to tick, so this
  // sentence has to stay in step with that label.
  return QStringLiteral("À partir de ") + amount +
         QStringLiteral(
             " de dépassement, le patient doit recevoir une information écrite avant l\u2019acte. "
             "Cochez «\u00A0Devis remis au patient\u00A0» une fois fait.");
}
QString complianceOutsideCarePathway(const QString& rate) {
  return QStringLiteral("Hors parcours de soins, le dépassement est plafonné à ") + rate +
         QStringLiteral(" du tarif. Informez le patient du motif et du montant.");
}
QString obligationExcessivePracticeWatchBody(const QString& rate) {
  // The rate lands in the middle of the paragraph: the piece before it ends with a space and the
  // piece after it begins with one. Keep both when editing.
  return QStringLiteral(
             "L\u2019Assurance Maladie repère les pratiques excessives d\u2019après le taux de "
             "dépassement, son évolution, la fréquence des actes avec dépassement et la "
             "variabilité des honoraires. Un taux supérieur à ") +
         rate +
         QStringLiteral(
             " attire l\u2019attention. Elle peut sanctionner, jusqu\u2019à la suspension du droit "
             "à dépassement ou au déconventionnement.");
}
QString obligationOutsideCarePathwayCapBody(const QString& rate) {
  return QStringLiteral("Le dépassement d\u2019un acte clinique est plafonné à ") + rate +
         QStringLiteral(
             " du tarif du parcours et interdit aux patients C2S. Le patient doit en connaître le "
             "motif et le montant.");
}
QString obligationWrittenEstimateBody(const QString& amount) {
  // States the same threshold rule as complianceWrittenEstimateOwed, here as a description of the
  // obligation and there as a reminder to act, so a change to the rule touches both.
  return QStringLiteral("À partir de ") + amount +
         QStringLiteral(
             " de dépassement, remettez au patient une information écrite avant l\u2019acte\u202F: "
             "description des actes, honoraires et montant remboursé.");
}
QString complianceTrackingRange(const QString& start, const QString& end) {
  return QStringLiteral("Du ") + start + QStringLiteral(" au ") + end;
}
QString complianceTrackingFrequency(qint64 withOverFee, qint64 count) {
  // Both wordings insert the number because the singular also serves 0: "0 sur 0 intervention", "1
  // sur 1 intervention", "3 sur 12 interventions". Writing "1" into the singular would misstate an
  // empty period.
  return n(withOverFee) + QStringLiteral(" sur ") +
         plural(count, n(count) + QStringLiteral(" intervention"),
                n(count) + QStringLiteral(" interventions")) +
         QStringLiteral(" avec un dépassement.");
}
QString complianceTrackingAboveReference(qint64 count, const QString& rate) {
  // The verb is kept inside each wording because it agrees with the count too: "1 intervention
  // dépasse", "2 interventions dépassent". The singular also covers 0, hence n(count) in both.
  // fromUtf16 is given no length and reads up to the array's terminating null.
  return plural(count, n(count) + QStringLiteral(" intervention dépasse"),
                n(count) + QStringLiteral(" interventions dépassent")) +
         u' ' + rate + QString::fromUtf16(kTactAndMeasure);
}
QString complianceTrackingExcluded(qint64 incomplete, qint64 unpriced) {
  // Neither number is followed by a noun, so no agreement is needed and zeros are shown as digits:
  // 4 and 0 give "4 à compléter, 0 sans tarif connu."
  return QStringLiteral("Non comptées\u202F: ") + n(incomplete) + QStringLiteral(" à compléter, ") +
         n(unpriced) + QStringLiteral(" sans tarif connu.");
}
QString complianceRateEngagementMin(const QString& rate) {
  return QStringLiteral("Engagement\u202F: ") + rate + QStringLiteral(" au moins");
}
QString complianceRateEngagementMax(const QString& rate) {
  return QStringLiteral("Engagement\u202F: ") + rate + QStringLiteral(" au plus");
}
QString compliancePoints(qint64 points, const QString& value) {
  // The integer only selects the word; the number displayed is the value text. The caller must
  // derive both from the same figure, or the text could read "1 points".
  return plural(points, value + QStringLiteral(" point"), value + QStringLiteral(" points"));
}
QString complianceRespectRespected(const QString& amount) {
  return QStringLiteral(
             "Vos engagements sont respectés. Sur la base actuelle, vous pouvez encore facturer ") +
         amount + QStringLiteral(" de dépassement.");
}

namespace {
// Common frame for the five texts about an exceeded commitment. The gap carries its own unit, and
// the consequence must be a full sentence with its final stop, as it is appended last. It sits
// beside its callers in a reopened unnamed namespace, which is the same one as at the top.
QString respectGap(const QString& gap, const QString& consequence) {
  return QStringLiteral("Vous dépassez un engagement de ") + gap + QStringLiteral(". ") +
         consequence;
}
}  // namespace

QString complianceRespectGap(const QString& gap) {
  // Here the premium and the share of gains shrink, while complianceRespectBeyond says both are
  // lost. The two Aco variants make the same distinction for the share of gains alone and do not
  // mention a premium.
  return respectGap(gap, QStringLiteral("La prime et le partage des gains diminuent."));
}
QString complianceRespectGapAco(const QString& gap) {
  return respectGap(gap, QStringLiteral("Le partage des gains diminue."));
}
QString complianceRespectBeyond(const QString& gap) {
  return respectGap(gap, QStringLiteral("La prime et le partage des gains sont perdus."));
}
QString complianceRespectBeyondAco(const QString& gap) {
  return respectGap(gap, QStringLiteral("Le partage des gains est perdu."));
}
QString complianceRespectTermination(const QString& gap) {
  return respectGap(gap, QStringLiteral("L\u2019Assurance Maladie peut résilier l\u2019option et "
                                        "récupérer les sommes versées."));
}

QString backupPasswordRule(qint64 length) {
  // Displays the minimum length without testing a password, so the caller must pass the length it
  // actually enforces.
  return QStringLiteral("Au moins ") + n(length) + QStringLiteral(" caractères");
}
QString backupImportedProcedures(qint64 count) {
  return plural(count, QStringLiteral("Aucune intervention ajoutée"),
                QStringLiteral("1 intervention ajoutée"),
                g(count) + QStringLiteral(" interventions ajoutées"));
}
QString backupImportedSkipped(qint64 count) {
  // Counts the procedures that were already there, and so complements backupImportedProcedures,
  // which counts those added.
  return plural(count, QStringLiteral("Aucune intervention n\u2019était déjà présente"),
                QStringLiteral("1 intervention était déjà présente"),
                g(count) + QStringLiteral(" interventions étaient déjà présentes"));
}
QString backupImportedTemplates(qint64 count) {
  return plural(count, QStringLiteral("Aucun modèle ajouté"), QStringLiteral("1 modèle ajouté"),
                g(count) + QStringLiteral(" modèles ajoutés"));
}
QString backupImportedCatalog(qint64 count) {
  return plural(count, QStringLiteral("Aucune valeur ajoutée aux référentiels"),
                QStringLiteral("1 valeur ajoutée aux référentiels"),
                g(count) + QStringLiteral(" valeurs ajoutées aux référentiels"));
}

QString eraseProceduresCount(qint64 count) {
  return plural(count, QStringLiteral("Aucune intervention"), QStringLiteral("1 intervention"),
                g(count) + QStringLiteral(" interventions"));
}
QString eraseProceduresDeleted(qint64 count) {
  // A lowercase fragment opening with "dont", made to follow a total. eraseProceduresWithDeleted
  // joins the two with a comma: "12 interventions, dont 3 déjà supprimées".
  return plural(count, QStringLiteral("dont aucune déjà supprimée"),
                QStringLiteral("dont 1 déjà supprimée"),
                QStringLiteral("dont ") + g(count) + QStringLiteral(" déjà supprimées"));
}
QString eraseProceduresWithDeleted(const QString& procedures, const QString& deleted) {
  return procedures + QStringLiteral(", ") + deleted;
}
QString eraseTemplatesCount(qint64 count) {
  return plural(count, QStringLiteral("Aucun modèle"), QStringLiteral("1 modèle"),
                g(count) + QStringLiteral(" modèles"));
}
QString eraseConfirmCatalog(const QString& catalog, qint64 count) {
  // The zero wording is lowercase because the catalog name and a colon come before it. The name is
  // shown as given, so it has to arrive with its capital letter.
  return catalog + QStringLiteral("\u202F: ") +
         plural(count, QStringLiteral("aucune valeur"), QStringLiteral("1 valeur"),
                g(count) + QStringLiteral(" valeurs"));
}
QString eraseConfirmUnlinked(qint64 count) {
  // The count is the number of surgery types that will lose acts, not the number of acts. This
  // future-tense text goes with the confirmation; erasedUnlinked says the same in the past tense
  // once the erasure is done.
  return plural(
      count, QStringLiteral("Aucun type d\u2019intervention ne perdra d\u2019acte."),
      QStringLiteral("Les actes effacés seront retirés d\u2019un type d\u2019intervention."),
      QStringLiteral("Les actes effacés seront retirés de ") + g(count) +
          QStringLiteral(" types d\u2019intervention."));
}
QString erasedProcedures(qint64 count) {
  // Reports a finished erasure, whereas eraseProceduresCount words the same kind of count without
  // saying that anything was erased.
  return plural(count, QStringLiteral("Aucune intervention effacée"),
                QStringLiteral("1 intervention effacée"),
                g(count) + QStringLiteral(" interventions effacées"));
}
QString erasedTemplates(qint64 count) {
  return plural(count, QStringLiteral("Aucun modèle effacé"), QStringLiteral("1 modèle effacé"),
                g(count) + QStringLiteral(" modèles effacés"));
}
QString erasedCatalog(const QString& catalog, qint64 count) {
  return catalog + QStringLiteral("\u202F: ") +
         plural(count, QStringLiteral("aucune valeur effacée"), QStringLiteral("1 valeur effacée"),
                g(count) + QStringLiteral(" valeurs effacées"));
}
QString erasedUnlinked(qint64 count) {
  return plural(
      count, QStringLiteral("Aucun type d\u2019intervention n\u2019a perdu d\u2019acte."),
      QStringLiteral("Les actes effacés ont été retirés d\u2019un type d\u2019intervention."),
      QStringLiteral("Les actes effacés ont été retirés de ") + g(count) +
          QStringLiteral(" types d\u2019intervention."));
}

QString exportPreviewProcedures(qint64 count) {
  return plural(count, QStringLiteral("Aucune intervention"), QStringLiteral("1 intervention"),
                g(count) + QStringLiteral(" interventions"));
}
QString exportPreviewActs(qint64 count) {
  // Unlike exportPreviewProcedures, the zero wording is lowercase, so this text reads correctly
  // after another one on the same line.
  return plural(count, QStringLiteral("aucun acte"), QStringLiteral("1 acte"),
                g(count) + QStringLiteral(" actes"));
}
QString reportGeneratedOn(const QString& date) { return QStringLiteral("Généré le ") + date; }
QString reportPeriod(const QString& period) { return QStringLiteral("Période\u202F: ") + period; }

}  // namespace tavrel::client::l10n
