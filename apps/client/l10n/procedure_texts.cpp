/*
 * Builds French interface texts by joining fixed fragments with the caller's values. Labels,
 * dates, amounts, rates and codes arrive as finished text and are inserted unchanged, so the
 * caller formats them first, unit included. Integers are turned into digits here, and count texts
 * hand their zero, singular and plural wordings to plural(), which picks one. The functions keep
 * no state and can be called in any order. The spaces at the edges of the fragments are part of
 * the sentence, because nothing is added where two pieces meet.
 */
#include "client/l10n/procedure_texts.h"

#include "client/foundation/formatting/french_plural.h"

namespace tavrel::client::l10n {
namespace {

// Short local name for ungrouped digits. The unnamed namespace keeps it private to this source
// file, so another file can define its own helper of the same name without a clash at link time.
QString n(qint64 value) { return plainInteger(value); }

// A value between French guillemets, U+00A0 inside each.
QString quoted(const QString& value) {
  // The no-break spaces hold each guillemet on the same line as the text it encloses when a label
  // wraps.
  return QStringLiteral("«\u00A0") + value + QStringLiteral("\u00A0»");
}

}  // namespace

QString columnDate() { return QStringLiteral("Date"); }
QString columnPatient() { return QStringLiteral("Patient"); }
QString columnOverFee() { return QStringLiteral("Dépassement"); }
QString ccamAllGrids() { return QStringLiteral("Tarifs dans toutes les grilles"); }
QString ccamProfileHint() {
  return QStringLiteral("Définissez votre profil de facturation pour afficher votre tarif.");
}
QString ccamTariffs() { return QStringLiteral("Tarifs"); }

QString journalEmptyNote() {
  return QStringLiteral("Ajoutez votre première intervention pour démarrer votre journal.");
}
QString journalRestoredNote() {
  // Adjacent literals are joined with nothing between them, so the space that ends one piece is
  // what separates the words across the break. Keep it when rewrapping the text.
  return QStringLiteral(
      "Vos interventions s\u2019afficheront ici une fois cet appareil synchronisé avec un autre de "
      "vos appareils, ou après l\u2019import d\u2019une sauvegarde dans Mes données.");
}

QString columnWidthValue(qint64 width) { return n(width) + QStringLiteral(" px"); }
// The column name ends the sentence without guillemets, unlike the catalog and template texts,
// which pass names through quoted().
QString columnResizeLabel(const QString& column) {
  return QStringLiteral("Largeur de la colonne ") + column;
}
QString filterColumnTooltip(const QString& column) {
  return QStringLiteral("Filtrer la colonne ") + column;
}
QString filterValueCount(qint64 count) {
  // The plural text is built before plural() chooses, so n(count) runs even when the zero or
  // singular wording is shown. A count of 3 gives "3 valeurs".
  return plural(count, QStringLiteral("Aucune valeur"), QStringLiteral("1 valeur"),
                n(count) + QStringLiteral(" valeurs"));
}
QString filterChip(const QString& label, const QString& value) {
  // U+202F is a narrow no-break space: French puts a space before the colon, and this one cannot
  // break, so a colon never starts a line.
  return label + QStringLiteral("\u202F: ") + value;
}
QString journalShowResults(qint64 count) {
  // The zero wording drops the verb "Afficher" because there is nothing to show; 1 and above read
  // as an action, for example "Afficher 12 interventions".
  return plural(count, QStringLiteral("Aucune intervention"),
                QStringLiteral("Afficher 1 intervention"),
                QStringLiteral("Afficher ") + n(count) + QStringLiteral(" interventions"));
}
QString ageYears(qint64 years) {
  // Zero completed years means an age under one, so it is worded "Moins d’1 an" rather than as a
  // missing value. Report text kpiAgeValue words the same zero as "0 an".
  return plural(years, QStringLiteral("Moins d\u20191 an"), QStringLiteral("1 an"),
                n(years) + QStringLiteral(" ans"));
}
QString paymentOutstandingTooltip(const QString& amount) {
  return amount + QStringLiteral(" restant à encaisser");
}

QString editorTitle(const QString& date) { return QStringLiteral("Intervention du ") + date; }
QString editorTemplateSaved(const QString& name) {
  return QStringLiteral("Modèle ") + quoted(name) + QStringLiteral(" enregistré");
}
QString paymentRowLabel(const QString& date, const QString& amount) {
  // Both values are display text: "12 mars" and "80 €" give "Paiement du 12 mars : 80 €".
  return QStringLiteral("Paiement du ") + date + QStringLiteral(" : ") + amount;
}
QString paymentSettledShort(const QString& amount) {
  return QStringLiteral("Marqué comme payé avec ") + amount +
         QStringLiteral(" de moins que le total dû.");
}
QString adverseEventShortWithSeverity(const QString& severity) {
  return QStringLiteral("EI · ") + severity;
}
QString actSuggestionDismissed(const QString& code) {
  // Ends with "intervention" where simulationSuggestionDismissed ends with "simulation"; the two
  // wordings are otherwise the same and should change together.
  return code + QStringLiteral(" masqué pour cette intervention");
}
QString surgeryTypeOnSide(const QString& label, const QString& side) {
  return label + QStringLiteral(" (") + side + u')';
}
QString pickerAdd(const QString& value) { return QStringLiteral("Ajouter ") + quoted(value); }

QString todoCount(qint64 count) {
  // Zero is a statement of its own, "Rien à traiter", so a screen can show this text without
  // testing for an empty list first.
  return plural(count, QStringLiteral("Rien à traiter"), QStringLiteral("1 intervention à traiter"),
                n(count) + QStringLiteral(" interventions à traiter"));
}
QString todoMessagePayment(const QString& amount) {
  return QStringLiteral("Il reste ") + amount + QStringLiteral(" à encaisser.");
}
QString todoNextTooltip(const QString& shortcut) {
  return QStringLiteral("Intervention suivante (") + shortcut + u')';
}

QString catalogMergeTitle(const QString& label) {
  return QStringLiteral("Fusionner ") + quoted(label);
}
QString catalogMergeBody(const QString& label) {
  // The label appears twice and names the value that will disappear, not the one being kept.
  // Swapping in the kept value would tell the user that the wrong entry is about to be deleted.
  return QStringLiteral("Choisissez la valeur à conserver. Les interventions qui utilisent ") +
         quoted(label) + QStringLiteral(" seront mises à jour, puis ") + quoted(label) +
         QStringLiteral(" sera supprimée.");
}
QString catalogMergeDone(qint64 count) {
  // Zero still reports success: the values were merged, but no procedure had to be updated. The
  // count is therefore the number of procedures changed, not of values merged.
  return plural(count, QStringLiteral("Valeurs fusionnées"),
                QStringLiteral("Valeurs fusionnées, 1 intervention mise à jour"),
                QStringLiteral("Valeurs fusionnées, ") + n(count) +
                    QStringLiteral(" interventions mises à jour"));
}
QString catalogUsage(qint64 count) {
  // A count of 0 reads "Inutilisé", which tells the user the entry is unused instead of showing an
  // empty total.
  return plural(count, QStringLiteral("Inutilisé"), QStringLiteral("1 intervention"),
                n(count) + QStringLiteral(" interventions"));
}
QString surgeryTypeActsSummary(const QString& codes) {
  return QStringLiteral("Actes\u202F: ") + codes;
}

QString ccamNoResults(const QString& query) {
  return QStringLiteral("Aucun acte ne correspond à ") + quoted(query) + u'.';
}
QString ccamResultCount(qint64 count) {
  return plural(count, QStringLiteral("Aucun résultat"), QStringLiteral("1 résultat"),
                n(count) + QStringLiteral(" résultats"));
}
QString ccamResultsLimited(qint64 count) {
  // Has no singular or zero form, so it suits a result cap of at least 2: 50 gives "50 premiers
  // résultats", followed by the advice to narrow the search.
  return n(count) + QStringLiteral(" premiers résultats\u202F: précisez la recherche.");
}
QString ccamActCount(qint64 count) {
  return plural(count, QStringLiteral("Aucun acte"), QStringLiteral("1 acte"),
                n(count) + QStringLiteral(" actes"));
}
// The number stands in parentheses after a fixed phrase, so no word has to agree with it and
// plural() is not needed.
QString ccamShowAll(qint64 count) { return QStringLiteral("Tout afficher (") + n(count) + u')'; }
QString ccamActNotInForce(const QString& code) {
  return code + QStringLiteral(" n\u2019est pas en vigueur à cette date.");
}
QString ccamShortLabel(const QString& label) {
  return QStringLiteral("Libellé abrégé\u202F: ") + label;
}
QString actOfficialLabel(const QString& label) {
  return QStringLiteral("Libellé officiel\u202F: ") + label;
}
QString ccamCodeCopied(const QString& code) {
  return QStringLiteral("Code ") + code + QStringLiteral(" copié");
}
QString ccamVersionSince(const QString& date) { return QStringLiteral("Depuis le ") + date; }
QString ccamValidSince(const QString& date) {
  return QStringLiteral("En vigueur depuis le ") + date;
}
QString ccamValidBetween(const QString& start, const QString& end) {
  return QStringLiteral("En vigueur du ") + start + QStringLiteral(" au ") + end;
}
QString ccamAgeFrom(qint64 min) {
  // This text, ccamAgeUntil and ccamAgeRange cover a lower bound alone, an upper bound alone and
  // both. Bounds of 4 and 15 give "À partir de 4 ans", "Jusqu’à 15 ans" and "De 4 à 15 ans". "ans"
  // is fixed in all three.
  return QStringLiteral("À partir de ") + n(min) + QStringLiteral(" ans");
}
QString ccamAgeUntil(qint64 max) {
  return QStringLiteral("Jusqu\u2019à ") + n(max) + QStringLiteral(" ans");
}
QString ccamAgeRange(qint64 min, qint64 max) {
  return QStringLiteral("De ") + n(min) + QStringLiteral(" à ") + n(max) + QStringLiteral(" ans");
}
QString referenceVersion(const QString& version) { return QStringLiteral("Version ") + version; }
QString referenceEffective(const QString& date) { return QStringLiteral("applicable au ") + date; }
QString referenceHistory(const QString& date) {
  return QStringLiteral("Tarifs disponibles depuis le ") + date;
}
// Calls groupedInteger directly instead of n(), so large totals show their thousands apart. The
// noun is always plural.
QString referenceActCount(qint64 count) { return groupedInteger(count) + QStringLiteral(" actes"); }

QString billingGrid(const QString& grid) { return QStringLiteral("Grille ") + grid; }
QString billingProfileGrid(const QString& grid) {
  return QStringLiteral("Grille tarifaire\u202F: ") + grid;
}
QString billingRedevanceCurrent(const QString& rate) {
  return QStringLiteral("Taux actuel : ") + rate;
}
QString billingRedevanceChanges(qint64 count) {
  // Noun and adjective both agree with the count: "1 changement de taux daté", but "3 changements
  // de taux datés". A change of wording has to be made in each form.
  return plural(count, QStringLiteral("Aucun changement de taux daté"),
                QStringLiteral("1 changement de taux daté"),
                n(count) + QStringLiteral(" changements de taux datés"));
}
QString redevanceChangesLimit(qint64 max) {
  return QStringLiteral("Vous avez atteint le nombre maximal de changements (") + n(max) +
         QStringLiteral(").");
}
QString actBaseTariff(const QString& amount) {
  return QStringLiteral("Tarif de base\u202F: ") + amount;
}
QString actAppliedRate(const QString& rate) {
  return QStringLiteral("Taux d\u2019association\u202F: ") + rate;
}
QString actAssociationAutomatic(const QString& code) {
  return QStringLiteral("Automatique\u202F: code ") + code;
}
QString actSideAutomatic(const QString& side) { return QStringLiteral("Automatique : ") + side; }
QString actActivityAnesthesia(const QString& activity) {
  // The activity number is not checked against the wording that follows it. By the header's
  // convention 4 belongs here and 5 in actActivityCirculation, so "4" gives "4 · Anesthésie".
  return activity + QStringLiteral(" · Anesthésie");
}
QString actActivityCirculation(const QString& activity) {
  return activity + QStringLiteral(" · Circulation extracorporelle");
}
QString breakdownAssociation(const QString& code) {
  return QStringLiteral("Association, code ") + code;
}
QString verdictReview(qint64 count) {
  return plural(count, QStringLiteral("Aucun point à vérifier"),
                QStringLiteral("1 point à vérifier"),
                n(count) + QStringLiteral(" points à vérifier"));
}
QString verdictNotBillableHint(qint64 count) {
  // The count is the number of rules broken, so zero becomes a positive sentence. The verb changes
  // with the noun: "n’est pas respectée" for one, "ne sont pas respectées" for several.
  return plural(count, QStringLiteral("Toutes les règles de la CCAM sont respectées."),
                QStringLiteral("1 règle de la CCAM n\u2019est pas respectée."),
                n(count) + QStringLiteral(" règles de la CCAM ne sont pas respectées."));
}
QString issueOutsideHistory(const QString& date) {
  return QStringLiteral("Les tarifs antérieurs au ") + date +
         QStringLiteral(" ne sont pas disponibles.");
}
QString issueActivityUnavailable(const QString& activity) {
  return QStringLiteral("L\u2019activité ") + activity +
         QStringLiteral(" n\u2019existe pas pour cet acte.");
}
QString issuePhaseUnavailable(const QString& phase) {
  return QStringLiteral("La phase ") + phase + QStringLiteral(" n\u2019existe pas pour cet acte.");
}
QString issueModifierNotAllowed(const QString& modifier) {
  return QStringLiteral("Le modificateur ") + modifier +
         QStringLiteral(" n\u2019est pas autorisé pour cet acte.");
}
QString issueModifierAgeRestricted(const QString& modifier) {
  return QStringLiteral("Le modificateur ") + modifier +
         QStringLiteral(" ne s\u2019applique pas à l\u2019âge du patient.");
}
QString issueModifierOnce(const QString& modifier) {
  return QStringLiteral("Le modificateur ") + modifier +
         QStringLiteral(" ne peut être facturé qu\u2019une fois.");
}
QString issueTooManyModifiers(qint64 max) {
  // Takes the limit itself, not the number entered: a limit of 4 gives "4 modificateurs tarifants
  // au maximum."
  return n(max) + QStringLiteral(" modificateurs tarifants au maximum.");
}
QString issueIncompatibleModifiers(const QString& first, const QString& second) {
  // The two modifiers appear in the order given, and the sentence reads the same either way, so
  // the caller need not sort them.
  return QStringLiteral("Les modificateurs ") + first + QStringLiteral(" et ") + second +
         QStringLiteral(" ne peuvent pas être cumulés.");
}
QString issueIncompatibleActs(const QString& first, const QString& second) {
  return first + QStringLiteral(" et ") + second +
         QStringLiteral(" ne peuvent pas être facturés ensemble.");
}

QString simulationAdded(const QString& code) {
  return code + QStringLiteral(" ajouté à la simulation");
}
QString simulationSuggestionDismissed(const QString& code) {
  return code + QStringLiteral(" masqué pour cette simulation");
}
QString simulationSurgeryTypeActs(qint64 count) {
  // The zero text is a closed sentence ending in a full stop, while the other two end in a colon
  // because they introduce the acts themselves. The singular says "Cet acte" without a number; 3
  // gives "Ces 3 actes seront ajoutés…".
  return plural(
      count,
      QStringLiteral("Aucun acte ne sera ajouté automatiquement aux interventions de ce type."),
      QStringLiteral("Cet acte sera ajouté automatiquement aux interventions de ce type\u202F:"),
      QStringLiteral("Ces ") + n(count) +
          QStringLiteral(
              " actes seront ajoutés automatiquement aux interventions de ce type\u202F:"));
}
QString simulationSurgeryTypeSaved(const QString& name) {
  return QStringLiteral("Type d\u2019intervention ") + quoted(name) + QStringLiteral(" enregistré");
}

}  // namespace tavrel::client::l10n
