/*
 * Builds the bar outline and the rectangle list used by the charts. The outline starts at the
 * bottom left and runs clockwise on screen, with square bottom corners.
 */
#include "chart_shapes.h"

#include <algorithm>

namespace tavrel::client::procedure_log::analytics {

QPainterPath topRounded(const QRectF& rect, double radius) {
  QPainterPath path;
  if (rect.height() <= 0 || rect.width() <= 0) return path;
  // Keeps the two curves from crossing: a bar 4 wide and 2 high with radius 3 gets 2.
  const double r = std::min({radius, rect.width() / 2, rect.height()});
  path.moveTo(rect.bottomLeft());
  path.lineTo(rect.left(), rect.top() + r);
  path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
  path.lineTo(rect.right() - r, rect.top());
  path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
  path.lineTo(rect.bottomRight());
  path.closeSubpath();
  return path;
}

QVariantList rectList(const QRectF& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace tavrel::client::procedure_log::analytics
