#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>

// The fixed French texts of the payments card, for C++ and QML alike
// (U+2019 as apostrophe, U+2026 for the ellipsis, U+2014 for "none").
//
// Thread rules: constant; any thread, the QML singleton on the
// application's thread.
namespace tavrel::client::payments {

class PaymentTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString cardTitle READ cardTitle CONSTANT FINAL)
  Q_PROPERTY(QString noPayment READ noPayment CONSTANT FINAL)
  Q_PROPERTY(QString addPayment READ addPayment CONSTANT FINAL)
  Q_PROPERTY(QString add READ add CONSTANT FINAL)
  Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
  Q_PROPERTY(QString save READ save CONSTANT FINAL)
  Q_PROPERTY(QString receivedOn READ receivedOn CONSTANT FINAL)
  Q_PROPERTY(QString amountReceived READ amountReceived CONSTANT FINAL)
  Q_PROPERTY(QString referenceLabel READ referenceLabel CONSTANT FINAL)
  Q_PROPERTY(QString referenceHint READ referenceHint CONSTANT FINAL)
  Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT FINAL)
  Q_PROPERTY(QString markSettled READ markSettled CONSTANT FINAL)
  Q_PROPERTY(QString markSettledHint READ markSettledHint CONSTANT FINAL)
  Q_PROPERTY(QString editPayment READ editPayment CONSTANT FINAL)
  Q_PROPERTY(QString deletePayment READ deletePayment CONSTANT FINAL)
  Q_PROPERTY(QString paymentDeleted READ paymentDeleted CONSTANT FINAL)
  Q_PROPERTY(QString suggested READ suggested CONSTANT FINAL)
  Q_PROPERTY(QString due READ due CONSTANT FINAL)
  Q_PROPERTY(QString received READ received CONSTANT FINAL)
  Q_PROPERTY(QString toCollect READ toCollect CONSTANT FINAL)
  Q_PROPERTY(QString excess READ excess CONSTANT FINAL)
  Q_PROPERTY(QString none READ none CONSTANT FINAL)

 public:
  // "Paiement du 05/01/2024 : 120 €" for a row's date and amount.
  Q_INVOKABLE static QString rowLabel(const QDate& date, qint64 cents);
  // "Marqué comme payé avec … de moins que le total dû."
  Q_INVOKABLE static QString settledShort(qint64 cents);
  Q_INVOKABLE static QString date(const QDate& date);
  Q_INVOKABLE static QString money(qint64 cents);
  // The kind's label ("Tarif CCAM", "Dépassement", "Autre"); empty for -1.
  Q_INVOKABLE static QString kindName(int kind);
  // "Non payé", "Partiel", "Payé" for the status's wire index.
  Q_INVOKABLE static QString statusLabel(int status);
  // Of choiceOption: the three kinds.
  Q_INVOKABLE static QVariantList kinds();
  static QString cardTitle() { return QStringLiteral("Paiements"); }
  static QString noPayment() { return QStringLiteral("Aucun paiement enregistré."); }
  static QString addPayment() { return QStringLiteral("Ajouter un paiement"); }
  static QString add() { return QStringLiteral("Ajouter"); }
  static QString cancel() { return QStringLiteral("Annuler"); }
  static QString save() { return QStringLiteral("Enregistrer"); }
  static QString receivedOn() { return QStringLiteral("Date de réception"); }
  static QString amountReceived() { return QStringLiteral("Montant reçu"); }
  static QString referenceLabel() { return QStringLiteral("Référence"); }
  static QString referenceHint() {
    return QStringLiteral("N° de chèque, libellé du virement\u2026");
  }
  static QString kindLabel() { return QStringLiteral("Type"); }
  static QString markSettled() { return QStringLiteral("Marquer comme payé"); }
  static QString markSettledHint() {
    return QStringLiteral(
        "Le dossier est considéré comme payé, même si le total n\u2019est pas atteint.");
  }
  static QString editPayment() { return QStringLiteral("Modifier ce paiement"); }
  static QString deletePayment() { return QStringLiteral("Supprimer ce paiement"); }
  static QString paymentDeleted() { return QStringLiteral("Paiement supprimé"); }
  static QString suggested() { return QStringLiteral("Proposés"); }
  static QString due() { return QStringLiteral("Dû"); }
  static QString received() { return QStringLiteral("Reçu"); }
  static QString toCollect() { return QStringLiteral("Reste à encaisser"); }
  static QString excess() { return QStringLiteral("Excédent"); }
  static QString none() { return QStringLiteral("\u2014"); }
};

}  // namespace tavrel::client::payments
