#pragma once

// The display zoom in force, for the lines the controls draw: a border or
// rule of one logical pixel covers only 0.8 of a device pixel at 80 %, and
// the software renderer then drops it on some edges. `hairline` is the
// width of the thinnest line that always covers a whole device pixel: one
// logical pixel at 100 % and above, 1 / factor below. A 2-pixel line is
// `2 * hairline`. DisplayZoom writes `factor`.
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QObject>

namespace tavrel::design_system {

// The hairline width in logical pixels under zoom `factor`; 1 for factors
// of 1 and more, and for factors that are not positive.
double hairlineWidth(double factor);

class ZoomScale : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged FINAL)
  Q_PROPERTY(double hairline READ hairline NOTIFY factorChanged FINAL)

 public:
  explicit ZoomScale(QObject* parent = nullptr) : QObject(parent) {}

  double factor() const { return factor_; }
  void setFactor(double factor);
  double hairline() const { return hairlineWidth(factor_); }

 signals:
  void factorChanged();

 private:
  double factor_ = 1.0;
};

}  // namespace tavrel::design_system
