#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "client/modules/procedure_log/domain/payment_summary_view.h"

// The summary a payments panel shows while there is none to show (no
// quote, no record): not valid, so the panel shows no figure and an empty
// bar, for QML bindings that need a value in place of one.
//
// Thread rules: constant; the QML singleton on the application's thread.
namespace tavrel::client::payments {

class PaymentSummaries : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(tavrel::client::payments::PaymentSummaryView empty READ empty CONSTANT FINAL)

 public:
  static PaymentSummaryView empty() { return {}; }
};

}  // namespace tavrel::client::payments
