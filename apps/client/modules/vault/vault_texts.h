/*
 * Supplies the gate's QML with its wording through a singleton that holds no state. Reading a
 * property calls the static function of the same name, which returns its literal as a QString, so
 * the order of calls does not matter. A new text needs both a Q_PROPERTY line and a function,
 * since QML cannot reach a plain static function by itself.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The vault gate's fixed French texts, for its QML: exact to the
// character (U+2026 for the ellipsis, U+202F before "?", U+2019 as
// apostrophe).
//
// Thread rules: the application's thread only.
namespace tavrel::client::vault {

// QML_ELEMENT registers the type under its class name, so QML writes `VaultTexts.back`. CONSTANT
// promises a value that stays the same for the object's life: bindings get no change signal, and a
// text that varied at run time would stay stale on screen.
class VaultTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString welcomeTitle READ welcomeTitle CONSTANT FINAL)
  Q_PROPERTY(QString welcomeSubtitle READ welcomeSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString createVault READ createVault CONSTANT FINAL)
  Q_PROPERTY(QString haveRecoveryKey READ haveRecoveryKey CONSTANT FINAL)
  Q_PROPERTY(QString legalCaption READ legalCaption CONSTANT FINAL)
  Q_PROPERTY(QString choosePinTitle READ choosePinTitle CONSTANT FINAL)
  Q_PROPERTY(QString choosePinSubtitle READ choosePinSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString confirmPinTitle READ confirmPinTitle CONSTANT FINAL)
  Q_PROPERTY(QString creating READ creating CONSTANT FINAL)
  Q_PROPERTY(QString restoring READ restoring CONSTANT FINAL)
  Q_PROPERTY(QString unlocking READ unlocking CONSTANT FINAL)
  Q_PROPERTY(QString recoveryTitle READ recoveryTitle CONSTANT FINAL)
  Q_PROPERTY(QString recoverySubtitle READ recoverySubtitle CONSTANT FINAL)
  Q_PROPERTY(QString copy READ copy CONSTANT FINAL)
  Q_PROPERTY(QString copied READ copied CONSTANT FINAL)
  Q_PROPERTY(QString recoveryAcknowledgement READ recoveryAcknowledgement CONSTANT FINAL)
  Q_PROPERTY(QString continueLabel READ continueLabel CONSTANT FINAL)
  Q_PROPERTY(QString restoreTitle READ restoreTitle CONSTANT FINAL)
  Q_PROPERTY(QString restoreSubtitle READ restoreSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString restoreHint READ restoreHint CONSTANT FINAL)
  Q_PROPERTY(QString back READ back CONSTANT FINAL)
  Q_PROPERTY(QString unlockTitle READ unlockTitle CONSTANT FINAL)
  Q_PROPERTY(QString forgotPin READ forgotPin CONSTANT FINAL)
  Q_PROPERTY(QString pinLabel READ pinLabel CONSTANT FINAL)
  Q_PROPERTY(QString deleteDigit READ deleteDigit CONSTANT FINAL)
  Q_PROPERTY(QString pinMismatch READ pinMismatch CONSTANT FINAL)
  Q_PROPERTY(QString replaceTitle READ replaceTitle CONSTANT FINAL)
  Q_PROPERTY(QString replaceBody READ replaceBody CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString replace READ replace CONSTANT FINAL)

 public:
  // The default argument makes the class default constructible, which lets the QML engine create
  // the singleton itself.
  explicit VaultTexts(QObject* parent = nullptr) : QObject(parent) {}

  static QString welcomeTitle() { return QStringLiteral("Bienvenue dans Tavrel"); }
  static QString welcomeSubtitle() {
    return QStringLiteral(
        "Vos données sont chiffrées sur vos appareils. Personne d\u2019autre ne peut les lire.");
  }
  static QString createVault() { return QStringLiteral("Créer mon coffre"); }
  static QString haveRecoveryKey() {
    return QStringLiteral("J\u2019ai déjà une clé de récupération");
  }
  static QString legalCaption() {
    return QStringLiteral("En continuant, vous acceptez les conditions d\u2019utilisation.");
  }
  static QString choosePinTitle() { return QStringLiteral("Choisissez un code PIN"); }
  static QString choosePinSubtitle() {
    // The 6 is part of the sentence and does not follow the controller's `pinLength_`, also 6. A
    // change of length has to be made here and in `pinLabel` as well.
    return QStringLiteral("Ce code à 6 chiffres déverrouille l\u2019app sur cet appareil.");
  }
  static QString confirmPinTitle() { return QStringLiteral("Confirmez le code PIN"); }
  static QString creating() { return QStringLiteral("Création du coffre\u2026"); }
  static QString restoring() { return QStringLiteral("Restauration\u2026"); }
  static QString unlocking() { return QStringLiteral("Déverrouillage\u2026"); }
  static QString recoveryTitle() { return QStringLiteral("Votre clé de récupération"); }
  static QString recoverySubtitle() {
    return QStringLiteral(
        "Cette clé permet de restaurer vos données si vous oubliez votre code PIN, et "
        "d\u2019ajouter un appareil. Conservez-la hors ligne, en lieu sûr. Toute personne "
        "qui la possède peut lire vos données.");
  }
  static QString copy() { return QStringLiteral("Copier"); }
  static QString copied() { return QStringLiteral("Copié dans le presse-papiers"); }
  static QString recoveryAcknowledgement() {
    return QStringLiteral("J\u2019ai conservé ma clé de récupération en lieu sûr");
  }
  // Not named after its text alone, because `continue` is a keyword in both C++ and JavaScript.
  static QString continueLabel() { return QStringLiteral("Continuer"); }
  static QString restoreTitle() { return QStringLiteral("Saisissez votre clé de récupération"); }
  static QString restoreSubtitle() {
    return QStringLiteral(
        "Elle a été affichée à la création du coffre. Vous la retrouvez aussi dans "
        "Réglages, sur un appareil déjà associé.");
  }
  static QString restoreHint() { return QStringLiteral("Clé de récupération"); }
  static QString back() { return QStringLiteral("Retour"); }
  static QString unlockTitle() { return QStringLiteral("Saisissez votre code PIN"); }
  // U+202F is a narrow space that does not break, so the question mark cannot wrap onto a line of
  // its own.
  static QString forgotPin() { return QStringLiteral("Code PIN oublié\u202F?"); }
  static QString pinLabel() { return QStringLiteral("Code PIN à 6 chiffres"); }
  static QString deleteDigit() { return QStringLiteral("Effacer le dernier chiffre"); }
  // The sentence itself; the controller's `pinMismatch()` is a bool that shares the name.
  static QString pinMismatch() {
    return QStringLiteral("Les codes PIN ne correspondent pas. Recommencez.");
  }
  static QString replaceTitle() {
    return QStringLiteral("Remplacer les données de cet appareil\u202F?");
  }
  static QString replaceBody() {
    return QStringLiteral(
        "Cette clé appartient à un autre coffre. Les données enregistrées sur cet appareil "
        "seront supprimées, puis remplacées par celles du coffre.");
  }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString replace() { return QStringLiteral("Remplacer"); }
};

}  // namespace tavrel::client::vault
