#pragma once

// Shapes and values the painted charts share: a bar with its top corners
// rounded, and a rectangle as the list the dumps and QML read.

#include <QPainterPath>
#include <QRectF>
#include <QVariantList>

namespace tavrel::client::procedure_log::analytics {

// A bar with its top corners rounded by at most `radius` (less when the bar
// is narrow or short); empty for an empty rectangle.
QPainterPath topRounded(const QRectF& rect, double radius);

// x, y, width, height.
QVariantList rectList(const QRectF& rect);

}  // namespace tavrel::client::procedure_log::analytics
