#pragma once

// A soft drop shadow drawn in software: a rounded rectangle of the target's
// size, moved by (dx, dy) and blurred by `blur`, rendered once per size and
// kept. The item covers the target grown by `pad` on every side (place it
// with `anchors.fill: target; anchors.margins: -pad`).
//
// GUI thread (painting on the render thread's paint call, as Qt does).

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace tavrel::design_system {

class BoxShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QColor color MEMBER color_ NOTIFY shadowChanged FINAL)
  Q_PROPERTY(double dx MEMBER dx_ NOTIFY shadowChanged FINAL)
  Q_PROPERTY(double dy MEMBER dy_ NOTIFY shadowChanged FINAL)
  Q_PROPERTY(double blur MEMBER blur_ NOTIFY shadowChanged FINAL)
  Q_PROPERTY(double radius MEMBER radius_ NOTIFY shadowChanged FINAL)
  Q_PROPERTY(int pad READ pad NOTIFY shadowChanged FINAL)

 public:
  explicit BoxShadow(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;
  // The margin the blur and the offset need around the shape.
  int pad() const;

 signals:
  void shadowChanged();

 private:
  QImage render(const QSize& size) const;

  QColor color_ = Qt::black;
  double dx_ = 0;
  double dy_ = 0;
  double blur_ = 0;
  double radius_ = 0;
  QImage cache_;
  QString cacheKey_;
};

}  // namespace tavrel::design_system
