/*
 * Holds the panel's wording as static functions that return literals, so C++ code such as
 * priceBreakdown and codingVerdict calls them without an object, while QML reads the same
 * functions through the singleton's constant properties. Wording that depends on a number or a
 * list is a callable method instead, and the plural is left to the l10n functions. Nothing is
 * stored, so no call depends on an earlier one.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "client/l10n/procedure_texts.h"

// The fixed French texts of the simulation panel, its act field, its
// breakdown and verdict, the simulation toggle and the surgery-type name
// dialog, for C++ and QML alike (U+2019 as apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::procedure_log::ccam {

// A new text needs both its function and its Q_PROPERTY line: without the property C++ still
// compiles, but QML reads undefined. CONSTANT declares that the value never changes, so bindings
// get no change signal and a text must not come to depend on state.
class SimulationTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString title READ title CONSTANT FINAL)
  Q_PROPERTY(QString moreActions READ moreActions CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString createProcedure READ createProcedure CONSTANT FINAL)
  Q_PROPERTY(QString createSurgeryType READ createSurgeryType CONSTANT FINAL)
  Q_PROPERTY(QString clearAll READ clearAll CONSTANT FINAL)
  Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
  Q_PROPERTY(QString emptyNote READ emptyNote CONSTANT FINAL)
  Q_PROPERTY(QString profileTitle READ profileTitle CONSTANT FINAL)
  Q_PROPERTY(QString profileMissing READ profileMissing CONSTANT FINAL)
  Q_PROPERTY(QString defineProfile READ defineProfile CONSTANT FINAL)
  Q_PROPERTY(QString change READ change CONSTANT FINAL)
  Q_PROPERTY(QString overrideBadge READ overrideBadge CONSTANT FINAL)
  Q_PROPERTY(QString revertProfile READ revertProfile CONSTANT FINAL)
  Q_PROPERTY(QString saveAsProfile READ saveAsProfile CONSTANT FINAL)
  Q_PROPERTY(QString birthDateLabel READ birthDateLabel CONSTANT FINAL)
  Q_PROPERTY(QString birthDateHelp READ birthDateHelp CONSTANT FINAL)
  Q_PROPERTY(QString datePattern READ datePattern CONSTANT FINAL)
  Q_PROPERTY(QString dateHint READ dateHint CONSTANT FINAL)
  Q_PROPERTY(QString calendar READ calendar CONSTANT FINAL)
  Q_PROPERTY(QString dateInvalid READ dateInvalid CONSTANT FINAL)
  Q_PROPERTY(QString sexLabel READ sexLabel CONSTANT FINAL)
  Q_PROPERTY(QString sexHelp READ sexHelp CONSTANT FINAL)
  Q_PROPERTY(QString male READ male CONSTANT FINAL)
  Q_PROPERTY(QString female READ female CONSTANT FINAL)
  Q_PROPERTY(QString sideLabel READ sideLabel CONSTANT FINAL)
  Q_PROPERTY(QString left READ left CONSTANT FINAL)
  Q_PROPERTY(QString right READ right CONSTANT FINAL)
  Q_PROPERTY(QString bilateral READ bilateral CONSTANT FINAL)
  Q_PROPERTY(QString actFieldHint READ actFieldHint CONSTANT FINAL)
  Q_PROPERTY(QString alreadyAdded READ alreadyAdded CONSTANT FINAL)
  Q_PROPERTY(QString complement READ complement CONSTANT FINAL)
  Q_PROPERTY(QString breakdownTitle READ breakdownTitle CONSTANT FINAL)
  Q_PROPERTY(QString baseTariff READ baseTariff CONSTANT FINAL)
  Q_PROPERTY(QString modifier READ modifier CONSTANT FINAL)
  Q_PROPERTY(QString complementaryRate READ complementaryRate CONSTANT FINAL)
  Q_PROPERTY(QString amount READ amount CONSTANT FINAL)
  Q_PROPERTY(QString total READ total CONSTANT FINAL)
  Q_PROPERTY(QString notBillable READ notBillable CONSTANT FINAL)
  Q_PROPERTY(QString billable READ billable CONSTANT FINAL)
  Q_PROPERTY(QString fullSimulation READ fullSimulation CONSTANT FINAL)
  Q_PROPERTY(QString cleared READ cleared CONSTANT FINAL)
  Q_PROPERTY(QString undo READ undo CONSTANT FINAL)
  Q_PROPERTY(QString pricesAt READ pricesAt CONSTANT FINAL)
  Q_PROPERTY(QString nameDialogTitle READ nameDialogTitle CONSTANT FINAL)
  Q_PROPERTY(QString nameLabel READ nameLabel CONSTANT FINAL)
  Q_PROPERTY(QString nameNote READ nameNote CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QString addToSimulation READ addToSimulation CONSTANT FINAL)
  Q_PROPERTY(QString removeFromSimulation READ removeFromSimulation CONSTANT FINAL)
  Q_PROPERTY(QString toggleShortcut READ toggleShortcut CONSTANT FINAL)

 public:
  using QObject::QObject;

  static QString title() { return QStringLiteral("Simulation"); }
  static QString moreActions() { return QStringLiteral("Autres actions"); }
  static QString close() { return QStringLiteral("Fermer"); }
  static QString createProcedure() { return QStringLiteral("Créer une intervention"); }
  static QString createSurgeryType() { return QStringLiteral("Créer un type d\u2019intervention"); }
  static QString clearAll() { return QStringLiteral("Tout retirer"); }
  static QString emptyTitle() { return QStringLiteral("Simulez une facturation"); }
  static QString emptyNote() {
    // The compiler joins the adjacent pieces into one string, so the space that ends the first
    // piece is what separates "calculer" from "leur". Keep it when the text is wrapped
    // differently.
    return QStringLiteral(
        "Ajoutez des actes pour vérifier qu\u2019ils peuvent être facturés ensemble et calculer "
        "leur tarif.");
  }
  static QString profileTitle() { return QStringLiteral("Profil de facturation"); }
  static QString profileMissing() {
    // allIssues and generalIssues drop the quote's own profileMissing issue, so a list built from
    // them does not repeat this request.
    return QStringLiteral(
        "Indiquez votre spécialité et votre secteur conventionnel pour calculer le tarif des "
        "actes.");
  }
  static QString defineProfile() { return QStringLiteral("Définir le profil"); }
  static QString change() { return QStringLiteral("Changer"); }
  // Tells the user that the stored profile is untouched, so it is true only while the simulation
  // uses other values. revertProfile and saveAsProfile name the two ways to end that state.
  static QString overrideBadge() { return QStringLiteral("Pour cette simulation uniquement"); }
  static QString revertProfile() { return QStringLiteral("Revenir à mon profil"); }
  static QString saveAsProfile() { return QStringLiteral("Enregistrer comme mon profil"); }
  static QString birthDateLabel() { return QStringLiteral("Date de naissance du patient"); }
  static QString birthDateHelp() {
    // The text promises that the date may be left out, so an empty field must stay acceptable;
    // only the age checks depend on it.
    return QStringLiteral("Facultative, pour vérifier les limites d\u2019âge.");
  }
  // A Qt date format, read by code and not by people: capital MM is the month, where mm would mean
  // minutes. Day 5 of month 3 is written 05/03, with leading zeros.
  static QString datePattern() { return QStringLiteral("dd/MM/yyyy"); }
  // The same pattern in French letters (jour, mois, année) for the user to read. It must keep the
  // order and the widths of datePattern, 2, 2 and 4 digits, or the field would ask for one form
  // and expect another.
  static QString dateHint() { return QStringLiteral("JJ/MM/AAAA"); }
  static QString calendar() { return QStringLiteral("Choisir dans le calendrier"); }
  static QString dateInvalid() { return QStringLiteral("Date non valide."); }
  static QString sexLabel() { return QStringLiteral("Sexe du patient"); }
  static QString sexHelp() {
    // As with the birth date, the wording commits the panel to accept no answer.
    return QStringLiteral("Facultatif, pour vérifier les actes réservés aux hommes ou aux femmes.");
  }
  static QString male() { return QStringLiteral("Homme"); }
  static QString female() { return QStringLiteral("Femme"); }
  // The side names below agree with this masculine noun, hence "Droit" and "Bilatéral" and not
  // "Droite" or "Bilatérale".
  static QString sideLabel() { return QStringLiteral("Côté"); }
  static QString left() { return QStringLiteral("Gauche"); }
  static QString right() { return QStringLiteral("Droit"); }
  static QString bilateral() { return QStringLiteral("Bilatéral"); }
  // The escape is the single ellipsis character, not three dots.
  static QString actFieldHint() { return QStringLiteral("Ajouter un acte\u2026"); }
  // States a fact and not a refusal: kMaxCopiesOfAct is 2, so a code that is present once may
  // still be added again.
  static QString alreadyAdded() { return QStringLiteral("Déjà ajouté"); }
  static QString complement() { return QStringLiteral("Complément"); }
  static QString breakdownTitle() { return QStringLiteral("Détail du calcul"); }
  static QString baseTariff() { return QStringLiteral("Tarif de base"); }
  // The trailing space is needed because priceBreakdown appends the modifier's code directly:
  // "Modificateur " and "K" give "Modificateur K".
  static QString modifier() { return QStringLiteral("Modificateur "); }
  // Labels the rate step of a line without an association; a line with one gets the numbered
  // association label instead.
  static QString complementaryRate() { return QStringLiteral("Taux des gestes complémentaires"); }
  static QString amount() { return QStringLiteral("Montant"); }
  static QString total() { return QStringLiteral("Total"); }
  // Used as the title of the verdict only. The number of blocking issues goes in the explanation,
  // which codingVerdict takes from l10n.
  static QString notBillable() { return QStringLiteral("Facturation impossible en l\u2019état"); }
  static QString billable() { return QStringLiteral("Ces actes peuvent être facturés ensemble"); }
  static QString fullSimulation() {
    // The 30 is written out here and does not follow kMaxSimulatedActs, so both must change
    // together.
    return QStringLiteral("Une simulation compte 30 actes au plus.");
  }
  static QString cleared() { return QStringLiteral("Actes retirés de la simulation"); }
  // Reads the same as cancel but means another action, taking back the removal of the acts,
  // whereas cancel gives up a dialog. Separate functions let one wording change without the other.
  static QString undo() { return QStringLiteral("Annuler"); }
  // Has no trailing space, unlike modifier, so whoever appends the date must add the separator.
  static QString pricesAt() { return QStringLiteral("Tarifs au"); }
  static QString nameDialogTitle() { return QStringLiteral("Nouveau type d\u2019intervention"); }
  static QString nameLabel() { return QStringLiteral("Libellé"); }
  static QString nameNote() {
    // Commits the save to adding: the acts already linked to a type of that name stay, and
    // missingActIds gives those still to link, repeats included.
    return QStringLiteral("Si ce type existe déjà, ses actes sont conservés et complétés.");
  }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  // This and the next text are the two states of one toggle, so the choice between them must
  // follow whether the shown act is in the simulation.
  static QString addToSimulation() { return QStringLiteral("Ajouter à la simulation"); }
  static QString removeFromSimulation() { return QStringLiteral("Retirer de la simulation"); }
  // The keys that put the shown act in or out of the simulation.
  static QString toggleShortcut() { return QStringLiteral("Ctrl+Entrée"); }

  // "Cet acte sera ajouté …" for one code, "Ces {n} actes seront …".
  Q_INVOKABLE static QString surgeryTypeActs(int count) {
    // A property cannot take an argument, so the count comes through a callable method, and l10n
    // chooses the singular or the plural.
    return l10n::simulationSurgeryTypeActs(count);
  }
  // The codes joined by ", ".
  Q_INVOKABLE static QString codeList(const QStringList& codes) {
    // Order and repeats are kept. Two codes A and B give "A, B", a single code has no separator,
    // and an empty list gives an empty string.
    return codes.join(QStringLiteral(", "));
  }
};

}  // namespace tavrel::client::procedure_log::ccam
