#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The fixed French texts of the compliance page's cards, for QML (U+2019 as
// apostrophe).
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::compliance {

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

 public:
  // "Taux estimés": the card's title and its window choice's label.
  static QString trackingTitle() { return QStringLiteral("Taux estimés"); }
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
  static QString nothingCounted() {
    return QStringLiteral("Aucune intervention cotée avec son dépassement sur cette période.");
  }
};

}  // namespace tavrel::client::compliance
