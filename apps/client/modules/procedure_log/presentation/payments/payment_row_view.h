#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QString>

// What the payments card shows of one recorded payment.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::payments {

struct PaymentRowView {
  Q_GADGET
  QML_VALUE_TYPE(paymentRowView)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QDate date MEMBER date FINAL)
  Q_PROPERTY(QString reference MEMBER reference FINAL)
  // In cents.
  Q_PROPERTY(qint64 amount MEMBER amount FINAL)
  // The kind's wire index, -1 for none.
  Q_PROPERTY(int kind MEMBER kind FINAL)

 public:
  QString id;
  QDate date;
  QString reference;
  qint64 amount = 0;
  int kind = -1;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const PaymentRowView&, const PaymentRowView&) = default;
};

}  // namespace tavrel::client::payments
