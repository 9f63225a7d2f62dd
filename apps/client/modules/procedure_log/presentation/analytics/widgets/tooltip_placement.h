#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a chart's tooltip stands: centred over the point it describes,
// 8 px above it (below when there is no room above), and moved sideways so
// that it stays inside the chart.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

// The tooltip's box for a text block of `text` size; the text is at most
// 120 px wide (the caller wraps it), the padding 16 by 8.
QSizeF tooltipSize(QSizeF text);
QRectF placeTooltip(QSizeF tooltip, QPointF anchor, QSizeF chart);
// The tooltips' text: the caption face at 12 px, semibold.
QFont tooltipFont();
// The size of `lines` in that font, each line at most 120 px wide.
QSizeF tooltipTextSize(const QStringList& lines);

}  // namespace tavrel::client::procedure_log::analytics
