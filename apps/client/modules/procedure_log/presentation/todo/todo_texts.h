/*
 * Supplies the French wording of the to-do page as inline functions, read by the labels, the rows
 * model, the view model and the QML singleton. Most are whole sentences or labels; a few are
 * fragments that a caller joins with a number, an amount, a date or another text, and these carry
 * their own spaces. The accented letters stand directly in the literals, so the file has to be
 * read as UTF-8.
 */
#pragma once

#include <QString>

// The to-do page's fixed French texts, in one place.
//
// Thread rules: constants; any thread.
namespace tavrel::client::todo::texts {

inline QString title() { return QStringLiteral("À traiter"); }
inline QString nothingToDo() { return QStringLiteral("Rien à traiter"); }
inline QString oneToDo() { return QStringLiteral("1 intervention à traiter"); }
// Starts with a space because the count is put in front: 12 gives "12 interventions à traiter". It
// is for plural counts; 0 and 1 have the two texts above.
inline QString manyToDo() { return QStringLiteral(" interventions à traiter"); }
inline QString profileMissing() {
  return QStringLiteral(
      "Indiquez votre spécialité et votre secteur conventionnel pour calculer le tarif des actes.");
}
inline QString defineProfile() { return QStringLiteral("Définir le profil"); }

// Filter chips, in AttentionFilter order.
inline QString filterAll() { return QStringLiteral("Tout"); }
inline QString filterBilling() { return QStringLiteral("Facturation"); }
inline QString filterRules() { return QStringLiteral("Règles tarifaires"); }
inline QString filterPayment() { return QStringLiteral("Encaissement"); }
inline QString filterFollowUp() { return QStringLiteral("Suivi"); }
inline QString filterIgnored() { return QStringLiteral("Ignorés"); }

inline QString allDone() { return QStringLiteral("Tout est à jour"); }
// Shown under the empty list for the "all" filter alone; the other filters have a title without a
// note.
inline QString allDoneNote() {
  return QStringLiteral("Aucune intervention ne demande votre attention.");
}
inline QString nothingIgnored() { return QStringLiteral("Aucun point ignoré"); }
inline QString nothingInFilter() { return QStringLiteral("Rien à traiter dans cette catégorie"); }
// Shared by a tile without badges and a panel section without notices, so a change of wording
// shows in both.
inline QString upToDate() { return QStringLiteral("À jour"); }

// The panel.
inline QString fullSheet() { return QStringLiteral("Fiche complète"); }
inline QString pointsToFix() { return QStringLiteral("Points à traiter"); }
inline QString next() { return QStringLiteral("Suivante"); }
inline QString finish() { return QStringLiteral("Terminer"); }
// The shortcut comes ready to read and is put between the brackets: "Ctrl+Entrée" gives
// "Intervention suivante (Ctrl+Entrée)".
inline QString nextTooltip(const QString& shortcut) {
  return QStringLiteral("Intervention suivante (") + shortcut + u')';
}
// Ends with a space, as the surgery date follows it directly.
inline QString procedureOf() { return QStringLiteral("Intervention du "); }
inline QString close() { return QStringLiteral("Fermer"); }
inline QString ignore() { return QStringLiteral("Ignorer"); }
inline QString restore() { return QStringLiteral("Rétablir"); }
// The escape is a narrow no-break space, which keeps the colon on the same line as the word before
// it. The point's short text follows the final space.
inline QString ignoredPrefix() { return QStringLiteral("Ignoré\u202F: "); }
inline QString deleted() { return QStringLiteral("Intervention supprimée"); }
inline QString undo() { return QStringLiteral("Annuler"); }

// Points: the short form, then the sentence.
inline QString actsMissing() { return QStringLiteral("Actes à saisir"); }
inline QString actsMissingMessage() {
  return QStringLiteral("Aucun acte n\u2019est facturé pour cette intervention.");
}
inline QString overFeeMissing() { return QStringLiteral("Dépassement à saisir"); }
inline QString overFeeMissingMessage() {
  return QStringLiteral(
      "Le dépassement n\u2019est pas renseigné. Saisissez 0 s\u2019il n\u2019y en a pas.");
}
// Also the badge of a rule point that has no finding, and the fallback for a kind without a text
// of its own.
inline QString coding() { return QStringLiteral("Codage à corriger"); }
inline QString codingMessage() {
  return QStringLiteral("Le codage des actes enfreint une règle de la CCAM.");
}
inline QString payment() { return QStringLiteral("À encaisser"); }
// The two halves go around the formatted amount, so the space at the end of this one and at the
// start of the next must stay.
inline QString paymentLeftBefore() { return QStringLiteral("Il reste "); }
inline QString paymentLeftAfter() { return QStringLiteral(" à encaisser."); }
inline QString paymentOpen() {
  return QStringLiteral("Le paiement de cette intervention n\u2019est pas soldé.");
}
inline QString followUp() { return QStringLiteral("Suivi à saisir"); }
// The 60 days are plain words here; nothing in this text follows the threshold if it is set
// elsewhere.
inline QString followUpMessage() {
  return QStringLiteral(
      "Le suivi n\u2019est pas renseigné, plus de 60 jours après l\u2019intervention.");
}

}  // namespace tavrel::client::todo::texts
