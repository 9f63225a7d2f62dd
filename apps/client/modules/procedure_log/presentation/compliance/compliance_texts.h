/*
 * Supplies the wording of the compliance page and its dialogs as constant strings. QML reads each
 * one as a property of a singleton, and the READ function behind it is static and returns a
 * literal, so C++ can call it without an object. No state is kept and no order of calls matters. A
 * new text needs both its function and its Q_PROPERTY, since QML reaches only the property.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The fixed French texts of the compliance page, its cards and its dialogs,
// for QML (U+2019 as apostrophe, U+00A0 inside the quotes).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::compliance {

// The properties are CONSTANT: they have no change signal, so a QML binding would not follow a
// text that varied at run time. Wording that depends on a value, such as the row limit or the unit
// of the delay, comes from EngagementEditor and PaymentDelayEntry instead.
class ComplianceTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString trackingTitle READ trackingTitle CONSTANT FINAL)
  Q_PROPERTY(QString trackingSubtitle READ trackingSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString lastTwelveMonths READ lastTwelveMonths CONSTANT FINAL)
  Q_PROPERTY(QString sinceJanuary READ sinceJanuary CONSTANT FINAL)
  Q_PROPERTY(QString previousYear READ previousYear CONSTANT FINAL)
  Q_PROPERTY(QString overFeeRate READ overFeeRate CONSTANT FINAL)
  Q_PROPERTY(QString opposableActivity READ opposableActivity CONSTANT FINAL)
  Q_PROPERTY(QString nothingCounted READ nothingCounted CONSTANT FINAL)
  Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT FINAL)
  Q_PROPERTY(QString profileMissing READ profileMissing CONSTANT FINAL)
  Q_PROPERTY(QString profileMissingNote READ profileMissingNote CONSTANT FINAL)
  Q_PROPERTY(QString disclaimer READ disclaimer CONSTANT FINAL)
  Q_PROPERTY(QString paymentDelayTitle READ paymentDelayTitle CONSTANT FINAL)
  Q_PROPERTY(QString paymentDelayNote READ paymentDelayNote CONSTANT FINAL)
  Q_PROPERTY(QString editPaymentDelay READ editPaymentDelay CONSTANT FINAL)
  Q_PROPERTY(QString engagementTitle READ engagementTitle CONSTANT FINAL)
  Q_PROPERTY(QString engagementSubtitle READ engagementSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString engagementEmpty READ engagementEmpty CONSTANT FINAL)
  Q_PROPERTY(QString enterRates READ enterRates CONSTANT FINAL)
  Q_PROPERTY(QString editRates READ editRates CONSTANT FINAL)
  Q_PROPERTY(QString engagementIntro READ engagementIntro CONSTANT FINAL)
  Q_PROPERTY(QString duplicateDates READ duplicateDates CONSTANT FINAL)
  Q_PROPERTY(QString addAmendment READ addAmendment CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QString startingFrom READ startingFrom CONSTANT FINAL)
  Q_PROPERTY(QString removeRow READ removeRow CONSTANT FINAL)
  Q_PROPERTY(QString maxOverFee READ maxOverFee CONSTANT FINAL)
  Q_PROPERTY(QString minOpposable READ minOpposable CONSTANT FINAL)
  Q_PROPERTY(QString delayAfterProcedure READ delayAfterProcedure CONSTANT FINAL)
  Q_PROPERTY(QString zeroDelayHint READ zeroDelayHint CONSTANT FINAL)

 public:
  // "Taux estimés": the card's title and its window choice's label.
  static QString trackingTitle() { return QStringLiteral("Taux estimés"); }
  // Adjacent literals join into one string, so the space before the closing quote is what
  // separates "Assurance" from "Maladie". The escape takes exactly four hex digits, which is why
  // the A right after it stays a letter.
  static QString trackingSubtitle() {
    return QStringLiteral(
        "Calculés sur vos actes chirurgicaux enregistrés, au tarif du secteur 1. L\u2019Assurance "
        "Maladie publie le chiffre officiel vers juillet de l\u2019année suivante.");
  }
  // The windows the rates are estimated over.
  static QString lastTwelveMonths() { return QStringLiteral("12 derniers mois"); }
  static QString sinceJanuary() { return QStringLiteral("Depuis janvier"); }
  static QString previousYear() { return QStringLiteral("Année précédente"); }
  static QString overFeeRate() { return QStringLiteral("Taux de dépassement"); }
  static QString opposableActivity() { return QStringLiteral("Activité à tarif opposable"); }
  // Says that no procedure of the period has both its coding and its over-fee, so there is nothing
  // to work a rate out from.
  static QString nothingCounted() {
    return QStringLiteral("Aucune intervention cotée avec son dépassement sur cette période.");
  }

  // The page.
  static QString pageTitle() { return QStringLiteral("Suivi tarifaire"); }
  static QString profileMissing() { return QStringLiteral("Profil de facturation non défini"); }
  // Names the three choices the rules depend on: specialty, sector and option.
  static QString profileMissingNote() {
    return QStringLiteral(
        "Indiquez votre spécialité, votre secteur et votre option pour voir les règles qui "
        "s’appliquent à vous.");
  }
  static QString disclaimer() {
    return QStringLiteral(
        "Repères établis d’après la convention médicale et la loi à ce jour. Ils ne remplacent pas "
        "les textes.");
  }
  static QString paymentDelayTitle() { return QStringLiteral("Délai d’encaissement"); }
  // Quotes the « À traiter » list by name, so these words must follow that list's title if it
  // changes.
  static QString paymentDelayNote() {
    return QStringLiteral(
        "Passé ce délai, une intervention qui n’est pas entièrement payée apparaît dans « À "
        "traiter ».");
  }
  static QString editPaymentDelay() { return QStringLiteral("Modifier le délai"); }

  // The engagement's card and dialog.
  static QString engagementTitle() { return QStringLiteral("Taux d’engagement"); }
  static QString engagementSubtitle() {
    return QStringLiteral("Repris de votre contrat OPTAM, ils servent de repère à votre suivi.");
  }
  static QString engagementEmpty() {
    return QStringLiteral("Renseignez les taux de votre contrat pour suivre votre position.");
  }
  // For the first entry of the rates; editRates is the wording once some are stored.
  static QString enterRates() { return QStringLiteral("Renseigner mes taux"); }
  static QString editRates() { return QStringLiteral("Modifier les taux"); }
  static QString engagementIntro() {
    return QStringLiteral(
        "Reportez les taux de votre contrat OPTAM ou OPTAM-ACO, puis ceux de chaque avenant signé "
        "après une revalorisation des tarifs.");
  }
  // Explains one state in which EngagementEditor gives no result: two rows with the same start,
  // even when their rates differ.
  static QString duplicateDates() {
    return QStringLiteral("Deux lignes ne peuvent pas avoir la même date.");
  }
  static QString addAmendment() { return QStringLiteral("Ajouter un avenant"); }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  static QString startingFrom() { return QStringLiteral("À partir du"); }
  static QString removeRow() { return QStringLiteral("Retirer cette ligne"); }
  // A ceiling, while minOpposable is a floor: with 25 % and 55 %, an over-fee rate of 30 % misses
  // the first and an opposable share of 50 % misses the second.
  static QString maxOverFee() { return QStringLiteral("Dépassement maximal"); }
  static QString minOpposable() { return QStringLiteral("Tarif opposable minimal"); }

  // The payment delay's dialog.
  static QString delayAfterProcedure() { return QStringLiteral("Délai après l’intervention"); }
  // Zero is a real delay and not a blank: PaymentDelayEntry reads "0" as 0 days, while an empty
  // entry has no value.
  static QString zeroDelayHint() {
    return QStringLiteral("Saisissez 0 pour suivre chaque paiement dès le jour de l’intervention.");
  }
};

}  // namespace tavrel::client::compliance
