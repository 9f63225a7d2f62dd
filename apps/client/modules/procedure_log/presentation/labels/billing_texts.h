/*
 * Serves display strings to QML through constant properties, and to C++ through the static getters
 * that those properties read. The getters use no instance state, so C++ code calls them without an
 * object. CONSTANT tells QML that a value will not change and needs no notify signal, so a text
 * that varied at run time would not refresh in a binding. Texts that need an argument or a list
 * are invokable instead: changesLimit hands its number to l10n, and sideOptions builds a new list
 * on each call. unknownAmount has neither a property nor Q_INVOKABLE, so only C++ can reach it.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "client/l10n/procedure_texts.h"

// The fixed French texts of the billing profile cards and dialog and of
// the redevance dialog, for C++ and QML alike (U+2019 as apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::billing {

// A text visible to QML takes two matching edits, a Q_PROPERTY line and a static getter with the
// name given after READ; if the getter is missing, the code that moc generates does not compile.
// FINAL states that no derived class overrides the property. The class declares no constructor, so
// the QML engine creates the singleton through the implicit default one.
class BillingTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString profileTitle READ profileTitle CONSTANT FINAL)
  Q_PROPERTY(QString profileSubtitle READ profileSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString profileMissing READ profileMissing CONSTANT FINAL)
  Q_PROPERTY(QString defineProfile READ defineProfile CONSTANT FINAL)
  Q_PROPERTY(QString editProfile READ editProfile CONSTANT FINAL)
  Q_PROPERTY(QString edit READ edit CONSTANT FINAL)
  Q_PROPERTY(QString redevanceTitle READ redevanceTitle CONSTANT FINAL)
  Q_PROPERTY(QString noRedevance READ noRedevance CONSTANT FINAL)
  Q_PROPERTY(QString editRedevance READ editRedevance CONSTANT FINAL)
  Q_PROPERTY(QString specialtyLabel READ specialtyLabel CONSTANT FINAL)
  Q_PROPERTY(QString sectorLabel READ sectorLabel CONSTANT FINAL)
  Q_PROPERTY(QString optionLabel READ optionLabel CONSTANT FINAL)
  Q_PROPERTY(QString noOptionOutsideConvention READ noOptionOutsideConvention CONSTANT FINAL)
  Q_PROPERTY(QString optamAcoReserved READ optamAcoReserved CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QString redevanceDialogTitle READ redevanceDialogTitle CONSTANT FINAL)
  Q_PROPERTY(QString redevanceIntro READ redevanceIntro CONSTANT FINAL)
  Q_PROPERTY(QString redevanceRateLabel READ redevanceRateLabel CONSTANT FINAL)
  Q_PROPERTY(QString redevanceRateCaption READ redevanceRateCaption CONSTANT FINAL)
  Q_PROPERTY(QString rateChangesTitle READ rateChangesTitle CONSTANT FINAL)
  Q_PROPERTY(QString rateChangesCaption READ rateChangesCaption CONSTANT FINAL)
  Q_PROPERTY(QString duplicateChangeDate READ duplicateChangeDate CONSTANT FINAL)
  Q_PROPERTY(QString addRateChange READ addRateChange CONSTANT FINAL)
  Q_PROPERTY(QString changeFrom READ changeFrom CONSTANT FINAL)
  Q_PROPERTY(QString newRate READ newRate CONSTANT FINAL)
  Q_PROPERTY(QString removeRateChange READ removeRateChange CONSTANT FINAL)

  Q_PROPERTY(QString automatic READ automatic CONSTANT FINAL)
  Q_PROPERTY(QString sideLabel READ sideLabel CONSTANT FINAL)
  Q_PROPERTY(QString modifiersLabel READ modifiersLabel CONSTANT FINAL)
  Q_PROPERTY(QString activityLabel READ activityLabel CONSTANT FINAL)
  Q_PROPERTY(QString phaseLabel READ phaseLabel CONSTANT FINAL)
  Q_PROPERTY(QString associationLabel READ associationLabel CONSTANT FINAL)
  Q_PROPERTY(QString removeAct READ removeAct CONSTANT FINAL)
  Q_PROPERTY(QString notInReference READ notInReference CONSTANT FINAL)
  Q_PROPERTY(QString alsoPerformed READ alsoPerformed CONSTANT FINAL)
  Q_PROPERTY(QString suggestionHint READ suggestionHint CONSTANT FINAL)
  Q_PROPERTY(QString notPerformed READ notPerformed CONSTANT FINAL)
  Q_PROPERTY(QString billingCardTitle READ billingCardTitle CONSTANT FINAL)
  Q_PROPERTY(QString codingLabel READ codingLabel CONSTANT FINAL)
  Q_PROPERTY(QString overFeeLabel READ overFeeLabel CONSTANT FINAL)
  Q_PROPERTY(QString coverageLabel READ coverageLabel CONSTANT FINAL)
  Q_PROPERTY(QString emergencyLabel READ emergencyLabel CONSTANT FINAL)
  Q_PROPERTY(QString emergencyHint READ emergencyHint CONSTANT FINAL)
  Q_PROPERTY(QString reasonLabel READ reasonLabel CONSTANT FINAL)
  Q_PROPERTY(QString reasonHint READ reasonHint CONSTANT FINAL)
  Q_PROPERTY(QString estimateLabel READ estimateLabel CONSTANT FINAL)
  Q_PROPERTY(QString estimateHint READ estimateHint CONSTANT FINAL)
  Q_PROPERTY(QString ccamTariffLabel READ ccamTariffLabel CONSTANT FINAL)
  Q_PROPERTY(QString totalLabel READ totalLabel CONSTANT FINAL)
 public:
  // Of choiceOption: the two sides ("Gauche", "Droit").
  Q_INVOKABLE static QVariantList sideOptions();
  // "Vous avez atteint le nombre maximal de changements (max)."
  Q_INVOKABLE static QString changesLimit(int max) { return l10n::redevanceChangesLimit(max); }
  // QStringLiteral lays out the string data at compile time, so a call copies no characters; the
  // same holds for the getters below. Accented letters stand in the source as typed, so the
  // compiler must read this file as UTF-8.
  static QString profileTitle() { return QStringLiteral("Profil de facturation"); }
  static QString profileSubtitle() {
    return QStringLiteral(
        "Détermine la grille tarifaire CCAM appliquée à vos actes. Partagé entre vos appareils.");
  }
  static QString profileMissing() {
    // Adjacent literals join into one string with nothing between them, so the space before each
    // closing quote matters: "tarif des " and "actes." give "tarif des actes."
    return QStringLiteral(
        "Indiquez votre spécialité et votre secteur conventionnel pour calculer le tarif des "
        "actes.");
  }
  static QString defineProfile() { return QStringLiteral("Définir le profil"); }
  static QString editProfile() { return QStringLiteral("Modifier le profil"); }
  // The bare verb, for places where the context already says what is edited; editProfile and
  // editRedevance name their object.
  static QString edit() { return QStringLiteral("Modifier"); }
  static QString redevanceTitle() { return QStringLiteral("Redevance"); }
  static QString noRedevance() { return QStringLiteral("Aucune redevance"); }
  static QString editRedevance() { return QStringLiteral("Modifier la redevance"); }
  static QString specialtyLabel() { return QStringLiteral("Spécialité"); }
  static QString sectorLabel() { return QStringLiteral("Secteur conventionnel"); }
  static QString optionLabel() { return QStringLiteral("Option de pratique tarifaire"); }
  // Gives the reason why a practitioner outside the convention has no option to choose. It only
  // words the rule and takes no sector to test.
  static QString noOptionOutsideConvention() {
    return QStringLiteral("Aucune option n\u2019est possible hors convention.");
  }
  // Names the specialties that the option is reserved for. The getter receives no specialty and
  // checks nothing, so a change to the rule itself is not made by rewording this text.
  static QString optamAcoReserved() {
    return QStringLiteral(
        "L\u2019OPTAM-ACO est réservé à la chirurgie, à la gynécologie-obstétrique et à "
        "l\u2019anesthésie-réanimation.");
  }
  // PaymentTexts holds its own "Annuler" and "Enregistrer", so rewording them here leaves the
  // payments card as it was.
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  static QString redevanceDialogTitle() { return QStringLiteral("Redevance de la clinique"); }
  // Tells the user that the rate bears on the CCAM total alone. With a CCAM total of 1 000 €, an
  // over-fee of 300 € and a rate of 10 %, the clinic keeps 100 €, not 130 €.
  static QString redevanceIntro() {
    return QStringLiteral(
        "Part du total CCAM que la clinique conserve sur chaque intervention. Les dépassements "
        "d\u2019honoraires ne sont pas concernés.");
  }
  static QString redevanceRateLabel() { return QStringLiteral("Taux de redevance"); }
  // Describes the base rate, which holds for an intervention until a dated change replaces it.
  static QString redevanceRateCaption() {
    return QStringLiteral(
        "Appliqué à toutes les interventions tant qu\u2019aucun changement ne le remplace.");
  }
  static QString rateChangesTitle() { return QStringLiteral("Changements de taux"); }
  // The effective date itself is included. With a change dated 1 March, an intervention on 28
  // February keeps the earlier rate and one on 1 March takes the new rate.
  static QString rateChangesCaption() {
    return QStringLiteral(
        "Un changement s\u2019applique aux interventions dont la date est égale ou postérieure à "
        "sa date d\u2019effet.");
  }
  // A change applies from its date onwards, so two changes with the same date would give two rates
  // for the same day and no way to choose between them.
  static QString duplicateChangeDate() {
    return QStringLiteral("Deux changements ne peuvent pas avoir la même date d\u2019effet.");
  }
  static QString addRateChange() { return QStringLiteral("Ajouter un changement de taux"); }
  static QString changeFrom() { return QStringLiteral("À partir du"); }
  static QString newRate() { return QStringLiteral("Nouveau taux"); }
  static QString removeRateChange() { return QStringLiteral("Supprimer ce changement"); }
  static QString automatic() { return QStringLiteral("Automatique"); }
  static QString sideLabel() { return QStringLiteral("Côté"); }
  static QString modifiersLabel() { return QStringLiteral("Modificateurs"); }
  static QString activityLabel() { return QStringLiteral("Activité"); }
  static QString phaseLabel() { return QStringLiteral("Phase"); }
  static QString associationLabel() { return QStringLiteral("Association"); }
  static QString removeAct() { return QStringLiteral("Retirer l\u2019acte"); }
  // A short mark; l10n::billingIssue has the full sentence for such a code, which adds that it is
  // not counted in the tariff.
  static QString notInReference() { return QStringLiteral("Absent de la CCAM en vigueur"); }
  // U+202F is the narrow no-break space that French typography sets before a question mark; it
  // keeps the mark from wrapping alone onto the next line.
  static QString alsoPerformed() { return QStringLiteral("Avez-vous aussi réalisé\u202F?"); }
  // Makes the operative report the test for accepting a suggested act, so a suggestion reads as a
  // question and not as a statement that the act took place.
  static QString suggestionHint() {
    return QStringLiteral(
        "Ajoutez cet acte uniquement s\u2019il figure dans le compte rendu opératoire.");
  }
  static QString notPerformed() { return QStringLiteral("Non réalisé"); }
  static QString billingCardTitle() { return QStringLiteral("Administratif et facturation"); }
  static QString codingLabel() { return QStringLiteral("Cotation CCAM"); }
  static QString overFeeLabel() { return QStringLiteral("Dépassement d\u2019honoraires"); }
  static QString coverageLabel() { return QStringLiteral("Couverture du patient"); }
  static QString emergencyLabel() { return QStringLiteral("Urgence médicale"); }
  // Words the same rule as the overFeeInEmergency sentence in compliance_labels.cpp: the opposable
  // tariff leaves no room for an over-fee. Keep the two in agreement.
  static QString emergencyHint() {
    return QStringLiteral("Les actes réalisés en urgence se facturent au tarif opposable.");
  }
  static QString reasonLabel() { return QStringLiteral("Motif du dépassement"); }
  static QString reasonHint() { return QStringLiteral("Choisir un motif"); }
  static QString estimateLabel() { return QStringLiteral("Devis remis au patient"); }
  // "Préalable" carries the condition: the information must reach the patient in writing before
  // the intervention.
  static QString estimateHint() {
    return QStringLiteral("Information écrite préalable sur le montant des honoraires.");
  }
  // l10n::paymentKind and the export headers spell "Tarif CCAM" in literals of their own, so a new
  // wording has to be made in each place.
  static QString ccamTariffLabel() { return QStringLiteral("Tarif CCAM"); }
  static QString totalLabel() { return QStringLiteral("Total"); }
  // The amount of "Tarif CCAM" and "Total" while acts have no tariff yet.
  static QString unknownAmount() { return QStringLiteral("\u2014"); }
};

}  // namespace tavrel::client::billing
