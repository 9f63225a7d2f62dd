#include "runner/window_placement.h"

#include <algorithm>

namespace tavrel::runner {
namespace {

// The start of a span of `length` that begins at `wanted` if it can, moved
// into [low, low + room).
int fit_span(int wanted, int length, int low, int room) {
  return std::clamp(wanted, low, low + room - length);
}

}  // namespace

QRect fit_window(QPoint origin, QSize size, const QRect& available) {
  const QRect wanted(origin, size);
  if (available.isEmpty() || available.contains(wanted)) return wanted;
  const int width = std::min(size.width(), available.width());
  const int height = std::min(size.height(), available.height());
  return {fit_span(origin.x(), width, available.x(), available.width()),
          fit_span(origin.y(), height, available.y(), available.height()), width, height};
}

}  // namespace tavrel::runner
