/*
 * Draws a time series as a line, grouped bars or stacked bars, and keeps the tooltip of the point
 * under the pointer. The setters store their input and call rebuild(), which derives the axis step
 * from series(), drops the tooltip and schedules a repaint. Hover and press go to touch(), which
 * finds the point, fills the tooltip state and announces it. paint() and geometry() start from the
 * same plot area, step and points, so a change to one usually needs the same change in the other.
 * Money is held in cents and divided by 100 for the scale.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/series_chart_item.h"

#include <QFontMetricsF>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "chart_colors.h"
#include "chart_shapes.h"
#include "client/design_system/app_typography.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/axis_scale.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/series_geometry.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/tooltip_placement.h"

namespace tavrel::client::procedure_log::analytics {

namespace {
constexpr double kCentsPerEuro = 100;
}  // namespace

SeriesChartItem::SeriesChartItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAntialiasing(true);
  // The points move with the width, so a tooltip placed for the old width would stand beside its
  // point.
  connect(this, &QQuickItem::widthChanged, this, [this] { clearTouch(); });
}

void SeriesChartItem::setKind(const QString& kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // Any other name falls back to volume, while kind_ keeps the text as given and geometry()
  // reports it.
  parsedKind_ = kind == QLatin1String("overFee")   ? Kind::overFee
                : kind == QLatin1String("revenue") ? Kind::revenue
                                                   : Kind::volume;
  emit kindChanged();
  rebuild();
}

SeriesChartItem::Point SeriesChartItem::parsedPoint(const QVariant& value) {
  // The exact type match is what makes the cast of constData() valid; other values are read as
  // maps.
  if (value.metaType() == QMetaType::fromType<ChartPoint>()) {
    const auto& row = *static_cast<const ChartPoint*>(value.constData());
    return {static_cast<double>(row.count),
            static_cast<double>(row.comparisonCount),
            static_cast<double>(row.overFee),
            static_cast<double>(row.comparisonOverFee),
            static_cast<double>(row.ccam),
            row.bottomLabel,
            row.bucketLabel};
  }
  // A missing key reads as 0 or an empty string, so a map may leave out fields its kind does not
  // use.
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("count")).toDouble(),
          map.value(QStringLiteral("comparisonCount")).toDouble(),
          map.value(QStringLiteral("overFee")).toDouble(),
          map.value(QStringLiteral("comparisonOverFee")).toDouble(),
          map.value(QStringLiteral("ccam")).toDouble(),
          map.value(QStringLiteral("bottomLabel")).toString(),
          map.value(QStringLiteral("bucketLabel")).toString()};
}

// Unlike the other setters this one does not compare first, so each call resets the tooltip. The
// points are parsed before the signal, so that a handler finds parsed_ in step with points_.
void SeriesChartItem::setPoints(const QVariantList& points) {
  points_ = points;
  parsed_.clear();
  parsed_.reserve(points.size());
  for (const QVariant& value : points) parsed_.push_back(parsedPoint(value));
  emit pointsChanged();
  rebuild();
}

void SeriesChartItem::setComparison(bool comparison) {
  if (comparison == comparison_) return;
  comparison_ = comparison;
  emit comparisonChanged();
  rebuild();
}

void SeriesChartItem::setCcamColor(const QString& role) {
  if (role == ccamColor_) return;
  ccamColor_ = role;
  emit ccamColorChanged();
  rebuild();
}

void SeriesChartItem::setCcamLabel(const QString& label) {
  if (label == ccamLabel_) return;
  ccamLabel_ = label;
  emit ccamLabelChanged();
  rebuild();
}

void SeriesChartItem::setOverFeeLabel(const QString& label) {
  if (label == overFeeLabel_) return;
  overFeeLabel_ = label;
  emit overFeeLabelChanged();
  rebuild();
}

void SeriesChartItem::setColors(design_system::AppPalette* colors) {
  if (colors == colors_) return;
  // Otherwise the previous palette would go on triggering repaints of this item.
  if (colors_) disconnect(colors_, nullptr, this, nullptr);
  colors_ = colors;
  // Colours are looked up by role while painting, so a palette change needs a repaint but no new
  // scale.
  if (colors_)
    connect(colors_, &design_system::AppPalette::paletteChanged, this, [this] { update(); });
  emit colorsChanged();
  rebuild();
}

std::vector<std::vector<double>> SeriesChartItem::series() const {
  std::vector<std::vector<double>> out;
  // Revenue has no comparison series, whatever comparison_ says.
  const bool paired = comparison_ && parsedKind_ != Kind::revenue;
  out.resize(paired ? 2 : 1);
  for (const Point& p : parsed_) {
    switch (parsedKind_) {
      case Kind::volume:
        out[0].push_back(p.count);
        if (paired) out[1].push_back(p.comparisonCount);
        break;
      case Kind::overFee:
        // Scaling in euros makes the steps round in euros: 12345 cents enter as 123.45.
        out[0].push_back(p.overFee / kCentsPerEuro);
        if (paired) out[1].push_back(p.comparisonOverFee / kCentsPerEuro);
        break;
      case Kind::revenue:
        // The sum is the height of the whole stack, so the scale has room for both parts.
        out[0].push_back((p.ccam + p.overFee) / kCentsPerEuro);
        break;
    }
  }
  return out;
}

void SeriesChartItem::rebuild() {
  // Starting at 0 means that no points, or only zeros, give a step of 1 and an axis from 0 to 4.
  double max = 0;
  for (const auto& values : series())
    for (const double v : values) max = std::max(max, v);
  const double step = niceStep(max, parsedKind_ == Kind::volume);
  const bool stepMoved = step != step_;
  step_ = step;
  // The old index may lie beyond the new points, and the old lines may no longer match them.
  tooltipIndex_ = -1;
  tooltipLines_.clear();
  if (stepMoved) emit stepChanged();
  emit tooltipChanged();
  update();
}

double SeriesChartItem::pointX(const QRectF& plot, int index) const {
  const int n = static_cast<int>(parsed_.size());
  // The choice between line and slot positions must match the one in touch(), or the tooltip would
  // be anchored away from the point that was hit.
  return parsedKind_ == Kind::volume ? lineX(plot, index, n) : slotCentre(plot, index, n);
}

QString SeriesChartItem::leftLabel(double value) const {
  const formatting::AppFormats formats;
  if (parsedKind_ == Kind::volume) return formats.count(std::llround(value));
  return formats.compactMoney(std::llround(value * kCentsPerEuro));
}

void SeriesChartItem::touch(double x) {
  const QRectF plot = plotRect(size());
  const int n = static_cast<int>(parsed_.size());
  const int index =
      parsedKind_ == Kind::volume ? nearestLineIndex(plot, x, n) : slotIndex(plot, x, n);
  // A negative index means no point was hit; it must not reach parsed_ below.
  if (index < 0) {
    clearTouch();
    return;
  }
  const formatting::AppFormats formats;
  const Point& p = parsed_[index];
  QStringList lines;
  // y grows downwards, so the smallest one is the highest mark. The tooltip is anchored to the
  // taller of the period and its comparison, or to the bottom of the plot when both are 0.
  double anchorY = plot.bottom();
  const auto all = series();
  for (const auto& values : all) anchorY = std::min(anchorY, valueY(plot, values[index], step_));
  switch (parsedKind_) {
    case Kind::volume:
      lines = {p.bucketLabel, formats.count(std::llround(p.count))};
      if (comparison_) lines.append(formats.count(std::llround(p.comparisonCount)));
      break;
    case Kind::overFee:
      lines = {p.bucketLabel, formats.money(std::llround(p.overFee))};
      if (comparison_) lines += {p.bucketLabel, formats.money(std::llround(p.comparisonOverFee))};
      break;
    case Kind::revenue:
      lines = {p.bucketLabel,
               ccamLabel_ + QStringLiteral("\u202F: ") + formats.money(std::llround(p.ccam)),
               overFeeLabel_ + QStringLiteral("\u202F: ") + formats.money(std::llround(p.overFee))};
      break;
  }
  const QSizeF text = tooltipTextSize(lines);
  tooltipIndex_ = index;
  tooltipLines_ = lines;
  // The text is measured first, because the placement depends on the tooltip's full size.
  tooltipRect_ = placeTooltip(tooltipSize(text), QPointF(pointX(plot, index), anchorY), size());
  emit tooltipChanged();
}

void SeriesChartItem::clearTouch() {
  // With no tooltip shown there is nothing to announce. tooltipRect_ keeps its last value after
  // clearing, so tooltipIndex_ is what tells whether a tooltip is shown.
  if (tooltipIndex_ < 0) return;
  tooltipIndex_ = -1;
  tooltipLines_.clear();
  emit tooltipChanged();
}

void SeriesChartItem::hoverMoveEvent(QHoverEvent* event) { touch(event->position().x()); }
void SeriesChartItem::hoverLeaveEvent(QHoverEvent*) { clearTouch(); }
void SeriesChartItem::mousePressEvent(QMouseEvent* event) { touch(event->position().x()); }

QVariantMap SeriesChartItem::geometry() const {
  const QRectF plot = plotRect(size());
  const int n = static_cast<int>(parsed_.size());
  QVariantList values;
  for (const auto& line : series()) {
    QVariantList list;
    // Money goes back to whole cents, and rounding removes what the division by 100 left behind:
    // 123.45 is reported as 12345.
    for (const double v : line)
      list.append(parsedKind_ == Kind::volume ? v : std::round(v * kCentsPerEuro));
    values.append(QVariant(list));
  }
  QVariantList labels;
  for (const int i : labelIndices(n)) labels.append(i);
  QVariantMap map{{QStringLiteral("kind"), kind_},
                  {QStringLiteral("values"), values},
                  {QStringLiteral("comparison"), parsedKind_ != Kind::revenue && comparison_},
                  {QStringLiteral("step"), step_},
                  {QStringLiteral("top"), step_ * metrics::kAxisIntervals},
                  {QStringLiteral("plot"), rectList(plot)},
                  {QStringLiteral("labels"), labels},
                  {QStringLiteral("dots"), parsedKind_ == Kind::volume && showsDots(n)}};
  // Volume has no bars, so its map has no such key.
  if (parsedKind_ != Kind::volume)
    map.insert(
        QStringLiteral("barWidth"),
        barWidth(parsedKind_ == Kind::revenue ? BarChartKind::revenue : BarChartKind::overFee, n,
                 comparison_ && parsedKind_ == Kind::overFee));
  return map;
}

void SeriesChartItem::paint(QPainter* painter) {
  const QRectF plot = plotRect(size());
  const int n = static_cast<int>(parsed_.size());
  const QColor border = roleColor(colors_, QStringLiteral("border"));
  const QColor primary = roleColor(colors_, QStringLiteral("primary"));
  const QColor muted = roleColor(colors_, QStringLiteral("textMuted"));
  const QColor strong = roleColor(colors_, QStringLiteral("borderStrong"));
  const design_system::TextStyle axis = design_system::AppTypography().axis();
  const QColor axisColor =
      roleColor(colors_, axis.colorField.isEmpty() ? QStringLiteral("textMuted") : axis.colorField);
  painter->setRenderHint(QPainter::Antialiasing, true);

  // Grid lines at each step, and the left labels beside them.
  painter->setFont(axis.font());
  const QFontMetricsF fm(axis.font());
  for (const double tick : axisTicks(step_)) {
    // A 1 px line centred on a half pixel fills one row at a scale of 1: y 99.6 becomes 100.5 and
    // covers 100 to 101. On a whole number, antialiasing would blur it over two rows.
    const double y = std::round(valueY(plot, tick, step_)) + 0.5;
    painter->setPen(QPen(border, 1));
    painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    // The top grid line lies at the item's upper edge, so a label centred on it would lose its
    // upper half.
    const double labelTop = std::clamp(y - fm.height() / 2, 0.0, height() - fm.height());
    painter->setPen(axisColor);
    painter->drawText(QRectF(0, labelTop, metrics::kLeftAxis - metrics::kAxisGap, fm.height()),
                      Qt::AlignRight | Qt::AlignVCenter, leftLabel(tick));
  }
  // Bottom labels at most at eight points.
  for (const int i : labelIndices(n)) {
    const double x = pointX(plot, i);
    // Centred under its point, moved only as far as the item's edges ask.
    const double w = std::ceil(fm.horizontalAdvance(parsed_[i].bottomLabel)) + 2;
    // The inner maximum keeps the upper bound from going negative when the label is wider than the
    // item.
    const double left = std::clamp(x - w / 2, 0.0, std::max(0.0, width() - w));
    painter->drawText(QRectF(left, plot.bottom() + metrics::kAxisGap, w, fm.height()),
                      Qt::AlignHCenter | Qt::AlignTop, parsed_[i].bottomLabel);
  }
  // An empty chart still shows its grid and left labels. The code below needs at least one point,
  // as it calls front() and back().
  if (n == 0) return;

  const auto all = series();
  switch (parsedKind_) {
    case Kind::volume: {
      const auto main = linePoints(plot, all[0], step_);
      // Drawn first, so that the main line stays on top where the two cross.
      if (comparison_ && all.size() > 1) {
        QPen dashed(muted, metrics::kComparisonLineWidth);
        // Dash lengths count in pen widths.
        dashed.setDashPattern({metrics::kDashOn / metrics::kComparisonLineWidth,
                               metrics::kDashOff / metrics::kComparisonLineWidth});
        // The default square cap would lengthen each dash by half the pen width at both ends: 6 on
        // and 4 off would look like 8 and 2.
        dashed.setCapStyle(Qt::FlatCap);
        painter->setPen(dashed);
        painter->setBrush(Qt::NoBrush);
        const auto other = linePoints(plot, all[1], step_);
        // A polyline needs two points to show anything, so a single one is drawn as a dot.
        if (other.size() == 1)
          painter->drawPoint(other[0]);
        else
          painter->drawPolyline(other.data(), static_cast<int>(other.size()));
      }
      // The area runs along the line and closes down on the axis at both ends.
      QPainterPath area;
      area.moveTo(main.front().x(), plot.bottom());
      for (const QPointF& p : main) area.lineTo(p);
      area.lineTo(main.back().x(), plot.bottom());
      area.closeSubpath();
      QColor fill = primary;
      // Multiplied by the colour's own alpha, so a half-transparent primary gives 0.04 rather than
      // 0.08.
      fill.setAlphaF(metrics::kAreaOpacity * primary.alphaF());
      painter->fillPath(area, fill);
      painter->setPen(
          QPen(primary, metrics::kMainLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      if (main.size() > 1) painter->drawPolyline(main.data(), static_cast<int>(main.size()));
      // With a single point no line is drawn, and the dot is the mark that shows it.
      if (showsDots(n)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(primary);
        for (const QPointF& p : main)
          painter->drawEllipse(p, metrics::kDotRadius, metrics::kDotRadius);
      }
      break;
    }
    case Kind::overFee:
      painter->setPen(Qt::NoPen);
      for (int i = 0; i < n; ++i) {
        // comparison_ is enough to index all[1] here, as series() pairs the over-fees whenever it
        // is set. The local variable gives groupedBars() an address to read, and a null pointer
        // stands for no comparison.
        const double comparison = comparison_ ? all[1][i] : 0;
        const auto bars =
            groupedBars(plot, i, n, all[0][i], comparison_ ? &comparison : nullptr, step_);
        painter->fillPath(topRounded(bars[0], metrics::kBarRadius), primary);
        if (bars.size() > 1) painter->fillPath(topRounded(bars[1], metrics::kBarRadius), strong);
      }
      break;
    case Kind::revenue: {
      painter->setPen(Qt::NoPen);
      const QColor ccam = roleColor(colors_, ccamColor_);
      for (int i = 0; i < n; ++i) {
        // The two parts come from parsed_ because series() holds only their sum; they are divided
        // by 100 to match the step's euros.
        const auto bars = stackedBars(plot, i, n, parsed_[i].ccam / kCentsPerEuro,
                                      parsed_[i].overFee / kCentsPerEuro, step_);
        // The top part carries the rounded corners; the bottom one only when alone.
        if (bars[1].height() > 0) {
          painter->fillRect(bars[0], ccam);
          painter->fillPath(topRounded(bars[1], metrics::kBarRadius), primary);
        } else {
          painter->fillPath(topRounded(bars[0], metrics::kBarRadius), ccam);
        }
      }
      break;
    }
  }
}

}  // namespace tavrel::client::procedure_log::analytics
