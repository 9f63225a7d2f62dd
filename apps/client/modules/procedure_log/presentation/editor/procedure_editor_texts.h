/*
 * Exposes to QML one singleton without data members of its own. The fixed captions are constant
 * properties, each read through a static inline function that C++ can call without an instance.
 * The invokable functions, defined in the source file, compute a text from their arguments or
 * return a choice list, and some of them reuse the captions. In the lists made from enumerations,
 * the values are the integers that valueOf shows and withValue accepts for fields of the same
 * enumeration.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>

// The procedure editor's French texts for its QML, exact to the character
// (U+2019 as apostrophe, U+2026 for the ellipsis), and the labels of the
// domain values its choices show.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor {

// Every property is CONSTANT, so it has no change signal and a QML binding does not follow a later
// change of the text. A new caption needs both its Q_PROPERTY line and the static function named
// after READ; the function alone stays unseen by QML.
class ProcedureEditorTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString newProcedure READ newProcedure CONSTANT FINAL)
  Q_PROPERTY(QString moreActions READ moreActions CONSTANT FINAL)
  Q_PROPERTY(QString duplicate READ duplicate CONSTANT FINAL)
  Q_PROPERTY(QString saveAsTemplate READ saveAsTemplate CONSTANT FINAL)
  Q_PROPERTY(QString deleteProcedure READ deleteProcedure CONSTANT FINAL)
  Q_PROPERTY(QString close READ close CONSTANT FINAL)
  Q_PROPERTY(QString saveIdle READ saveIdle CONSTANT FINAL)
  Q_PROPERTY(QString saveSaving READ saveSaving CONSTANT FINAL)
  Q_PROPERTY(QString saveSaved READ saveSaved CONSTANT FINAL)
  Q_PROPERTY(QString saveFailed READ saveFailed CONSTANT FINAL)
  Q_PROPERTY(QString patientCard READ patientCard CONSTANT FINAL)
  Q_PROPERTY(QString lastName READ lastName CONSTANT FINAL)
  Q_PROPERTY(QString firstName READ firstName CONSTANT FINAL)
  Q_PROPERTY(QString birthDate READ birthDate CONSTANT FINAL)
  Q_PROPERTY(QString sex READ sex CONSTANT FINAL)
  Q_PROPERTY(QString tags READ tags CONSTANT FINAL)
  Q_PROPERTY(QString clinicalCard READ clinicalCard CONSTANT FINAL)
  Q_PROPERTY(QString surgeryDate READ surgeryDate CONSTANT FINAL)
  Q_PROPERTY(QString duration READ duration CONSTANT FINAL)
  Q_PROPERTY(QString pathology READ pathology CONSTANT FINAL)
  Q_PROPERTY(QString side READ side CONSTANT FINAL)
  Q_PROPERTY(QString surgeryType READ surgeryType CONSTANT FINAL)
  Q_PROPERTY(QString laboratory READ laboratory CONSTANT FINAL)
  Q_PROPERTY(QString notes READ notes CONSTANT FINAL)
  Q_PROPERTY(QString adverseEventCard READ adverseEventCard CONSTANT FINAL)
  Q_PROPERTY(QString adverseEvent READ adverseEvent CONSTANT FINAL)
  Q_PROPERTY(QString no READ no CONSTANT FINAL)
  Q_PROPERTY(QString yes READ yes CONSTANT FINAL)
  Q_PROPERTY(QString adverseEventType READ adverseEventType CONSTANT FINAL)
  Q_PROPERTY(QString severity READ severity CONSTANT FINAL)
  Q_PROPERTY(QString adverseEventDescription READ adverseEventDescription CONSTANT FINAL)
  Q_PROPERTY(QString followUpCard READ followUpCard CONSTANT FINAL)
  Q_PROPERTY(QString postOpOutcome READ postOpOutcome CONSTANT FINAL)
  Q_PROPERTY(QString outcomeUneventful READ outcomeUneventful CONSTANT FINAL)
  Q_PROPERTY(QString outcomeComplications READ outcomeComplications CONSTANT FINAL)
  Q_PROPERTY(QString followUpNotes READ followUpNotes CONSTANT FINAL)
  Q_PROPERTY(QString satisfaction READ satisfaction CONSTANT FINAL)
  Q_PROPERTY(QString searchOrAdd READ searchOrAdd CONSTANT FINAL)
  Q_PROPERTY(QString clear READ clear CONSTANT FINAL)

 public:
  using QObject::QObject;

  // The literal is UTF-16 data laid out at compile time, so calling such a function does not
  // allocate the text.
  static QString newProcedure() { return QStringLiteral(u"Nouvelle intervention"); }
  static QString moreActions() { return QStringLiteral(u"Plus d’actions"); }
  static QString duplicate() { return QStringLiteral(u"Dupliquer"); }
  static QString saveAsTemplate() { return QStringLiteral(u"Enregistrer comme modèle"); }
  static QString deleteProcedure() { return QStringLiteral(u"Supprimer l’intervention"); }
  static QString close() { return QStringLiteral(u"Fermer"); }
  // The captions from here to saveFailed cover four save states. ProcedureEditorIcons holds a
  // glyph for each, under the names saveIdle, saving, saved and saveFailed, so two of the names
  // differ between the classes.
  static QString saveIdle() { return QStringLiteral(u"Enregistrement automatique"); }
  static QString saveSaving() { return QStringLiteral(u"Enregistrement…"); }
  static QString saveSaved() { return QStringLiteral(u"Enregistré"); }
  static QString saveFailed() { return QStringLiteral(u"Échec de l’enregistrement"); }
  static QString patientCard() { return QStringLiteral(u"Patient"); }
  static QString lastName() { return QStringLiteral(u"Nom"); }
  static QString firstName() { return QStringLiteral(u"Prénom"); }
  static QString birthDate() { return QStringLiteral(u"Date de naissance"); }
  // Inside this class a bare sex means this caption, so code that wants the label of a Sex value
  // must write l10n::sex.
  static QString sex() { return QStringLiteral(u"Sexe"); }
  static QString tags() { return QStringLiteral(u"Tags"); }
  static QString clinicalCard() { return QStringLiteral(u"Clinique et intervention"); }
  static QString surgeryDate() { return QStringLiteral(u"Date de l’intervention"); }
  static QString duration() { return QStringLiteral(u"Durée opératoire"); }
  static QString pathology() { return QStringLiteral(u"Pathologie"); }
  static QString side() { return QStringLiteral(u"Côté"); }
  static QString surgeryType() { return QStringLiteral(u"Type d’intervention"); }
  static QString laboratory() { return QStringLiteral(u"Laboratoire"); }
  static QString notes() { return QStringLiteral(u"Notes internes"); }
  static QString adverseEventCard() { return QStringLiteral(u"Événement indésirable"); }
  static QString adverseEvent() {
    return QStringLiteral(u"Problème rencontré pendant l’intervention");
  }
  // Also the label of value 0 in yesNoOptions, so a new wording here changes that choice too; yes
  // does the same for value 1.
  static QString no() { return QStringLiteral(u"Non"); }
  static QString yes() { return QStringLiteral(u"Oui"); }
  static QString adverseEventType() { return QStringLiteral(u"Type d’événement"); }
  static QString severity() { return QStringLiteral(u"Gravité"); }
  static QString adverseEventDescription() { return QStringLiteral(u"Description de l’événement"); }
  static QString followUpCard() { return QStringLiteral(u"Suivi"); }
  static QString postOpOutcome() { return QStringLiteral(u"Résultat post-opératoire"); }
  // Shared with outcomeOptions, where it labels PostOpOutcome::uneventful; the caption below
  // labels PostOpOutcome::complications. Rewording either one changes the choice as well.
  static QString outcomeUneventful() { return QStringLiteral(u"OK"); }
  static QString outcomeComplications() { return QStringLiteral(u"Avec complications"); }
  static QString followUpNotes() { return QStringLiteral(u"Notes de suivi"); }
  // Caption of the field as a whole; the labels of the single levels come from l10n::satisfaction
  // through satisfactionOptions.
  static QString satisfaction() { return QStringLiteral(u"Satisfaction du patient"); }
  static QString searchOrAdd() { return QStringLiteral(u"Rechercher ou ajouter…"); }
  static QString clear() { return QStringLiteral(u"Effacer"); }

  // "Intervention du 14/03/2026"; `date` a QDate.
  Q_INVOKABLE static QString title(const QVariant& date);
  // "Tags" → "Ajouter « Tags »".
  Q_INVOKABLE static QString pickerAdd(const QString& typed);
  // The patient as the header shows it: "DURAND Léa", empty when unnamed.
  Q_INVOKABLE static QString headerName(const QString& lastName, const QString& firstName);
  // The options of a choice, as [{value, label}], in the enumeration's order.
  Q_INVOKABLE static QVariantList sexOptions();
  // Three choices, with bilateral after left and right; the integer of an entry is a form that
  // withValue takes for the laterality field.
  Q_INVOKABLE static QVariantList lateralityOptions();
  // Two choices. LimbSide is a separate enumeration from Laterality, so the integers of one must
  // not be read as the other's.
  Q_INVOKABLE static QVariantList limbSideOptions();
  Q_INVOKABLE static QVariantList yesNoOptions();
  // Runs from minor to critical; the value of an entry can be passed to severityDescription.
  Q_INVOKABLE static QVariantList severityOptions();
  Q_INVOKABLE static QVariantList outcomeOptions();
  // Runs from veryDissatisfied to verySatisfied, five entries with neutral in the middle.
  Q_INVOKABLE static QVariantList satisfactionOptions();
  // The one-sentence description of a severity (its wire index).
  Q_INVOKABLE static QString severityDescription(int severity);
};

}  // namespace tavrel::client::procedure_editor
