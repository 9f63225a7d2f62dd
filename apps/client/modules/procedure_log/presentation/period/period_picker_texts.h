#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>

// The reporting period control's texts and presets for QML: the four
// presets in the order of their chips, each one's label, the two field
// labels and the notice of a period that ends before it starts.
//
// Thread rules: constant; the QML singleton on the application's thread.
namespace tavrel::client::procedure_log {

class PeriodPickerTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantList presets READ presets CONSTANT FINAL)
  Q_PROPERTY(QString startLabel READ startLabel CONSTANT FINAL)
  Q_PROPERTY(QString endLabel READ endLabel CONSTANT FINAL)
  Q_PROPERTY(QString endBeforeStart READ endBeforeStart CONSTANT FINAL)

 public:
  using QObject::QObject;

  // The wire indices of thisMonth, yearToDate, last12Months and lastYear.
  static QVariantList presets();
  static QString startLabel();
  static QString endLabel();
  static QString endBeforeStart();
  // The label of the preset of wire index `preset`; empty for another index.
  Q_INVOKABLE static QString timeframe(int preset);
};

}  // namespace tavrel::client::procedure_log
