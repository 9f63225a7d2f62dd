#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The fixed French texts of the CCAM page: its header, the explorer's list
// and breadcrumb, and the act sheet with its tariffs and related acts, for
// QML (U+2019 as apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::procedure_log::ccam {

class CcamTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString pricesAt READ pricesAt CONSTANT FINAL)
  Q_PROPERTY(QString searchHint READ searchHint CONSTANT FINAL)
  Q_PROPERTY(QString favorites READ favorites CONSTANT FINAL)
  Q_PROPERTY(QString chapters READ chapters CONSTANT FINAL)
  Q_PROPERTY(QString allChapters READ allChapters CONSTANT FINAL)
  Q_PROPERTY(QString removeFavorite READ removeFavorite CONSTANT FINAL)
  Q_PROPERTY(QString addFavorite READ addFavorite CONSTANT FINAL)
  Q_PROPERTY(QString back READ back CONSTANT FINAL)
  Q_PROPERTY(QString allGrids READ allGrids CONSTANT FINAL)
  Q_PROPERTY(QString tariffs READ tariffs CONSTANT FINAL)
  Q_PROPERTY(QString profileMissing READ profileMissing CONSTANT FINAL)
  Q_PROPERTY(QString copyCode READ copyCode CONSTANT FINAL)
  Q_PROPERTY(QString showChapter READ showChapter CONSTANT FINAL)
  Q_PROPERTY(QString modifiers READ modifiers CONSTANT FINAL)
  Q_PROPERTY(QString filterRelated READ filterRelated CONSTANT FINAL)
  Q_PROPERTY(QString title READ title CONSTANT FINAL)

 public:
  // "Tout afficher (n)": every related act of the sheet.
  Q_INVOKABLE static QString showAll(int count) {
    return QStringLiteral("Tout afficher (") + QString::number(count) + u')';
  }

  // The page's header and the explorer's list.
  static QString title() { return QStringLiteral("CCAM"); }
  static QString pricesAt() { return QStringLiteral("Tarifs au"); }
  static QString searchHint() { return QStringLiteral("Rechercher un code ou un libellé"); }
  static QString favorites() { return QStringLiteral("Favoris"); }
  static QString chapters() { return QStringLiteral("Chapitres"); }
  static QString allChapters() { return QStringLiteral("Tous les chapitres"); }
  static QString removeFavorite() { return QStringLiteral("Retirer des favoris"); }
  static QString addFavorite() { return QStringLiteral("Ajouter aux favoris"); }

  // The act sheet.
  static QString back() { return QStringLiteral("Retour"); }
  static QString allGrids() { return QStringLiteral("Tarifs dans toutes les grilles"); }
  static QString tariffs() { return QStringLiteral("Tarifs"); }
  static QString profileMissing() {
    return QStringLiteral("Définissez votre profil de facturation pour afficher votre tarif.");
  }
  static QString copyCode() { return QStringLiteral("Copier le code"); }
  static QString showChapter() { return QStringLiteral("Afficher le chapitre"); }
  static QString modifiers() { return QStringLiteral("Modificateurs"); }
  static QString filterRelated() { return QStringLiteral("Filtrer par code ou libellé"); }
};

}  // namespace tavrel::client::procedure_log::ccam
