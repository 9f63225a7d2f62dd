#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>

// The fixed French texts of the acts picker and the catalog value dialog,
// for C++ and QML alike (U+2026 for the ellipsis, U+2019 as apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::catalogs {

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

 public:
  static QString alreadyAdded() { return QStringLiteral("Déjà ajouté"); }
  static QString ownActsGroup() { return QStringLiteral("Vos actes"); }
  static QString referenceGroup() { return QStringLiteral("CCAM"); }
  static QString addCustomCode() { return QStringLiteral("Ajouter un code personnalisé"); }
  static QString searchActsHint() {
    return QStringLiteral("Rechercher un acte par code ou libellé\u2026");
  }
  static QString newAct() { return QStringLiteral("Nouvel acte"); }
  static QString codeLabel() { return QStringLiteral("Code"); }
  static QString labelLabel() { return QStringLiteral("Libellé"); }
  static QString colorLabel() { return QStringLiteral("Couleur"); }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  // The French names of the tag colours, in their wire order.
  static QStringList tagColorNames();
};

}  // namespace tavrel::client::catalogs
