#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QVariantList>

// The chart geometry the dashboard's QML lays out itself (ranked bars).
//
// Thread rules: the application's thread (a QML singleton).
namespace tavrel::client::procedure_log::analytics {

class AnalyticsGeometry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The bar length of each value in a row `width` wide.
  Q_INVOKABLE QVariantList rankedBarLengths(double width, double labelWidth, double valueWidth,
                                            const QVariantList& values) const;
};

}  // namespace tavrel::client::procedure_log::analytics
