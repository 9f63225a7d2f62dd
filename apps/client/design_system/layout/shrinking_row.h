#pragma once

// A row that narrows its widest children first, to one common width, when
// the line is too short, instead of letting it overflow. Each child keeps
// its natural (implicit) width unless it is wider than the cap.
//
// `shrinkingCap` is pure; the item lives on the GUI thread.

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QQuickItem>

namespace tavrel::design_system {

// The largest common width that lets children of natural `widths` fit in
// `available` when every child narrower than it keeps its width; +infinity
// when all fit (or there is no child).
double shrinkingCap(const QList<double>& widths, double available);

class ShrinkingRow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)

 public:
  explicit ShrinkingRow(QQuickItem* parent = nullptr);

  double spacing() const { return spacing_; }
  void setSpacing(double spacing);

 signals:
  void spacingChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

 private:
  void watch(QQuickItem* child);

  double spacing_ = 4;
};

}  // namespace tavrel::design_system
