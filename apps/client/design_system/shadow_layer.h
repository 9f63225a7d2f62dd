#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>

// One layer of a palette's drop shadow, as BoxShadow draws it: its colour,
// its offset and its blur, in pixels.
//
// Thread rules: a value; any thread.
namespace tavrel::design_system {

struct ShadowLayer {
  Q_GADGET
  QML_VALUE_TYPE(shadowLayer)

  Q_PROPERTY(QColor color MEMBER color FINAL)
  Q_PROPERTY(double dx MEMBER dx FINAL)
  Q_PROPERTY(double dy MEMBER dy FINAL)
  Q_PROPERTY(double blur MEMBER blur FINAL)

 public:
  QColor color;
  double dx = 0;
  double dy = 0;
  double blur = 0;

  friend bool operator==(const ShadowLayer&, const ShadowLayer&) = default;
};

}  // namespace tavrel::design_system
