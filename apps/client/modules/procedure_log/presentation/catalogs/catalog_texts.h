/*
 * Each text is a static function, so C++ calls it without an object, while QML reads most of them
 * as constant properties of the singleton. The two merge texts take the value's display text and
 * are therefore invokable functions instead. Texts with no property reach QML inside the rows that
 * C++ builds.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>

// The fixed French texts of the catalogs page, the acts picker and the
// catalog value dialog, for C++ and QML alike (U+2026 for the ellipsis,
// U+2019 as apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::catalogs {

// A new text that QML reads by name needs both a static function and a Q_PROPERTY line. CONSTANT
// promises that the value does not change while the application runs; bindings are not told of a
// change.
class CatalogTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString searchActsHint READ searchActsHint CONSTANT FINAL)
  Q_PROPERTY(QString newAct READ newAct CONSTANT FINAL)
  Q_PROPERTY(QString codeLabel READ codeLabel CONSTANT FINAL)
  Q_PROPERTY(QString labelLabel READ labelLabel CONSTANT FINAL)
  Q_PROPERTY(QString colorLabel READ colorLabel CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QStringList tagColorNames READ tagColorNames CONSTANT FINAL)
  Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT FINAL)
  Q_PROPERTY(QString pageSubtitle READ pageSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString editValueTitle READ editValueTitle CONSTANT FINAL)
  Q_PROPERTY(QString referenceTitle READ referenceTitle CONSTANT FINAL)
  Q_PROPERTY(QString referenceSubtitle READ referenceSubtitle CONSTANT FINAL)
  Q_PROPERTY(QString referenceReset READ referenceReset CONSTANT FINAL)
  Q_PROPERTY(QString addValue READ addValue CONSTANT FINAL)
  Q_PROPERTY(QString filterHint READ filterHint CONSTANT FINAL)
  Q_PROPERTY(QString showArchived READ showArchived CONSTANT FINAL)
  Q_PROPERTY(QString archivedNote READ archivedNote CONSTANT FINAL)
  Q_PROPERTY(QString archived READ archived CONSTANT FINAL)
  Q_PROPERTY(QString notInReference READ notInReference CONSTANT FINAL)
  Q_PROPERTY(QString moreActions READ moreActions CONSTANT FINAL)
  Q_PROPERTY(QString edit READ edit CONSTANT FINAL)
  Q_PROPERTY(QString useOfficialLabel READ useOfficialLabel CONSTANT FINAL)
  Q_PROPERTY(QString mergeWith READ mergeWith CONSTANT FINAL)
  Q_PROPERTY(QString restore READ restore CONSTANT FINAL)
  Q_PROPERTY(QString archive READ archive CONSTANT FINAL)
  Q_PROPERTY(QString remove READ remove CONSTANT FINAL)
  Q_PROPERTY(QString clear READ clear CONSTANT FINAL)
  Q_PROPERTY(QString merge READ merge CONSTANT FINAL)
  Q_PROPERTY(QString ccamActs READ ccamActs CONSTANT FINAL)
  Q_PROPERTY(QString removeAct READ removeAct CONSTANT FINAL)
  Q_PROPERTY(QString linkedActsNote READ linkedActsNote CONSTANT FINAL)

 public:
  // This and the three texts after it have no property: the functions in act_options.cpp put them
  // into the options, and QML gets them as an option's secondary text, section or label.
  static QString alreadyAdded() { return QStringLiteral("Déjà ajouté"); }
  static QString ownActsGroup() { return QStringLiteral("Vos actes"); }
  static QString referenceGroup() { return QStringLiteral("CCAM"); }
  static QString addCustomCode() { return QStringLiteral("Ajouter un code personnalisé"); }
  // The ellipsis is written as an escape, one character rather than three dots.
  static QString searchActsHint() {
    return QStringLiteral("Rechercher un acte par code ou libellé\u2026");
  }
  static QString newAct() { return QStringLiteral("Nouvel acte"); }
  static QString codeLabel() { return QStringLiteral("Code"); }
  // The caption of the field that holds a label, hence the doubled name.
  static QString labelLabel() { return QStringLiteral("Libellé"); }
  static QString colorLabel() { return QStringLiteral("Couleur"); }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  // The French names of the tag colours, in their wire order.
  static QStringList tagColorNames();

  // The catalogs page.
  static QString pageTitle() { return QStringLiteral("Référentiels"); }
  // The compiler joins the adjacent pieces into one string, so the space that ends the first piece
  // is what separates "à" from "jour". Keep it when the text is wrapped again.
  static QString pageSubtitle() {
    return QStringLiteral(
        "Les listes de valeurs proposées dans le journal. Une valeur modifiée ici est mise à "
        "jour dans toutes les interventions.");
  }
  static QString editValueTitle() { return QStringLiteral("Modifier la valeur"); }
  static QString referenceTitle() { return QStringLiteral("Classification CCAM"); }
  static QString referenceSubtitle() {
    return QStringLiteral(
        "La CCAM évolue plusieurs fois par an. Mettez l\u2019app à jour pour obtenir la "
        "dernière version.");
  }
  static QString referenceReset() { return QStringLiteral("Revenir à la version fournie"); }
  static QString addValue() { return QStringLiteral("Ajouter"); }
  static QString filterHint() { return QStringLiteral("Filtrer la liste\u2026"); }
  static QString showArchived() { return QStringLiteral("Afficher les valeurs archivées"); }
  // Split in the same way: the first piece has to end with its space.
  static QString archivedNote() {
    return QStringLiteral(
        "Les valeurs archivées ne sont plus proposées, mais restent dans les interventions "
        "existantes.");
  }

  // A value's row: its badges and its menu.
  static QString archived() { return QStringLiteral("Archivé"); }
  static QString notInReference() { return QStringLiteral("Absent de la CCAM en vigueur"); }
  // Here too a hex letter follows the four digits of the escape and is not part of it.
  static QString moreActions() { return QStringLiteral("Plus d\u2019actions"); }
  static QString edit() { return QStringLiteral("Modifier"); }
  static QString useOfficialLabel() { return QStringLiteral("Utiliser le libellé officiel"); }
  static QString mergeWith() { return QStringLiteral("Fusionner avec\u2026"); }
  static QString restore() { return QStringLiteral("Restaurer"); }
  // One letter apart from `archived`: this is the menu's action, the other the badge of a value
  // already archived.
  static QString archive() { return QStringLiteral("Archiver"); }
  static QString remove() { return QStringLiteral("Supprimer"); }

  // The merge dialog, for the value `display`.
  Q_INVOKABLE static QString mergeTitle(const QString& display) {
    // The quotation marks and their inner spacing belong to the fixed pieces, so `display` is
    // passed bare: "Genou" gives « Genou ».
    return QStringLiteral("Fusionner « ") + display + QStringLiteral(" »");
  }
  // `display` is the value that disappears, not the one to keep, and it appears twice in the text.
  // Joining with + inserts it literally, so a display text containing "%1" is not taken for a
  // placeholder.
  Q_INVOKABLE static QString mergeExplanation(const QString& display) {
    return QStringLiteral("Choisissez la valeur à conserver. Les interventions qui utilisent « ") +
           display + QStringLiteral(" » seront mises à jour, puis « ") + display +
           QStringLiteral(" » sera supprimée.");
  }
  static QString clear() { return QStringLiteral("Effacer"); }
  // The merge dialog's own text; the menu's entry is mergeWith, which ends in an ellipsis.
  static QString merge() { return QStringLiteral("Fusionner"); }

  // The surgery type's dialog.
  static QString ccamActs() { return QStringLiteral("Actes CCAM"); }
  static QString removeAct() { return QStringLiteral("Retirer l\u2019acte"); }
  // Two pieces again, with the space kept at the end of the first if the text is ever split
  // further.
  static QString linkedActsNote() {
    return QStringLiteral(
        "Ajoutés automatiquement lorsque vous sélectionnez ce type d\u2019intervention.");
  }
};

}  // namespace tavrel::client::catalogs
