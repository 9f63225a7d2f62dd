/*
 * Lays visible children out from left to right, each centred vertically, and narrows the widest
 * when the row is too short. Changes to the children, spacing or width only call polish(); Qt then
 * runs updatePolish() before the next frame, where the gaps are taken off the width and
 * shrinkingCap() gives the common limit.
 */
#include "client/design_system/layout/shrinking_row.h"

#include <algorithm>
#include <limits>

namespace tavrel::design_system {

double shrinkingCap(const QList<double>& widths, double available) {
  QList<double> sorted = widths;
  // Ascending order lets narrow children leave their unused share to the wider ones. For 50, 100
  // and 200 in 240: a share of 80 is enough for 50, the 190 left gives 95 each, 100 exceeds that,
  // so the cap is 95.
  std::sort(sorted.begin(), sorted.end());
  double remaining = available;
  const qsizetype n = sorted.size();
  for (qsizetype i = 0; i < n; ++i) {
    const double share = remaining / static_cast<double>(n - i);
    if (sorted[i] > share) return share;
    remaining -= sorted[i];
  }
  return std::numeric_limits<double>::infinity();
}

ShrinkingRow::ShrinkingRow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, false);
}

void ShrinkingRow::setSpacing(double spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  emit spacingChanged();
  polish();
}

void ShrinkingRow::watch(QQuickItem* child) {
  connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
  connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
  connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void ShrinkingRow::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemChildAddedChange) watch(data.item);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
  QQuickItem::itemChange(change, data);
}

void ShrinkingRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void ShrinkingRow::updatePolish() {
  QList<QQuickItem*> children;
  for (QQuickItem* child : childItems()) {
    if (child->isVisible()) children.append(child);
  }
  const qsizetype n = children.size();
  const double gaps = n > 1 ? spacing_ * static_cast<double>(n - 1) : 0;
  QList<double> naturals;
  double naturalSum = 0;
  double tallest = 0;
  for (QQuickItem* child : children) {
    naturals.append(child->implicitWidth());
    naturalSum += child->implicitWidth();
    tallest = std::max(tallest, child->implicitHeight());
  }
  // Set before the loop: without an explicit height the row takes this as its height(), which
  // centres the children below.
  setImplicitSize(gaps + naturalSum, tallest);
  // An item without a width of its own from its parent lays out at its
  // natural width, as under an unbounded constraint.
  const bool bounded = widthValid();
  // Gaps wider than the row leave 0, not a negative width.
  const double cap = bounded ? shrinkingCap(naturals, std::max(0.0, width() - gaps))
                             : std::numeric_limits<double>::infinity();
  double x = 0;
  for (qsizetype i = 0; i < n; ++i) {
    QQuickItem* child = children[i];
    const double w = std::min(naturals[i], cap);
    child->setWidth(w);
    // Read after setWidth(), since a narrowed child, such as wrapped text, can become taller.
    child->setHeight(child->implicitHeight());
    child->setPosition(QPointF(x, (height() - child->height()) / 2));
    x += w + spacing_;
  }
}

}  // namespace tavrel::design_system
