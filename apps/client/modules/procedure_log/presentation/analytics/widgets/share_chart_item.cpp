/*
 * Paints a list of items as a doughnut, a row of columns or one stacked bar, and handles hovering
 * and clicking on them. Items are parsed once when set; the shapes are not kept but computed again
 * from the current size and counts for painting, hit testing, tooltips and the geometry dump, so
 * these agree with each other. Pointer events resolve to an item index, which drives the tooltip,
 * the cursor and the toggled signal. A click only reports the index: the selection changes when
 * new items are set.
 */
#include "client/modules/procedure_log/presentation/analytics/widgets/share_chart_item.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "chart_colors.h"
#include "chart_shapes.h"
#include "client/design_system/app_typography.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_metrics.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/chart_rows.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/share_geometry.h"
#include "client/modules/procedure_log/presentation/analytics/widgets/tooltip_placement.h"

namespace tavrel::client::procedure_log::analytics {

namespace {

// Qt measures angles from 3 o'clock, counter-clockwise; the geometry from
// 12 o'clock, clockwise.
double qtAngle(double clockwise) { return 90 - clockwise; }

// Runs clockwise along the outer arc, then back along the inner one; arcTo adds the first straight
// edge and closeSubpath the second. Qt's positive sweep is counter-clockwise, hence the signs: a
// start of 0 and a sweep of 90 go from Qt angle 90 down to 0 outside, and from 0 up to 90 inside.
QPainterPath ringSection(const QPointF& centre, const DoughnutSection& s) {
  QPainterPath path;
  const QRectF outer(centre.x() - s.outer, centre.y() - s.outer, 2 * s.outer, 2 * s.outer);
  const QRectF inner(centre.x() - s.inner, centre.y() - s.inner, 2 * s.inner, 2 * s.inner);
  path.arcMoveTo(outer, qtAngle(s.drawnStart()));
  path.arcTo(outer, qtAngle(s.drawnStart()), -s.drawnSweep());
  path.arcTo(inner, qtAngle(s.drawnStart() + s.drawnSweep()), s.drawnSweep());
  path.closeSubpath();
  return path;
}

}  // namespace

// The cast is valid only because the metatype matches exactly. Any other value is read as a map,
// where a missing key gives an empty string, 0 or false.
ShareChartItem::Item ShareChartItem::parsedItem(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<ShareItem>()) {
    const auto& row = *static_cast<const ShareItem*>(value.constData());
    return {row.label,      row.description, row.color, static_cast<double>(row.count),
            row.selectable, row.selected,    row.muted};
  }
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("label")).toString(),
          map.value(QStringLiteral("description")).toString(),
          map.value(QStringLiteral("color")).toString(),
          map.value(QStringLiteral("count")).toDouble(),
          map.value(QStringLiteral("selectable")).toBool(),
          map.value(QStringLiteral("selected")).toBool(),
          map.value(QStringLiteral("muted")).toBool()};
}

// A QQuickItem receives neither hover events nor mouse buttons by default, so without these two
// calls the handlers below would not run.
ShareChartItem::ShareChartItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAntialiasing(true);
}

void ShareChartItem::setKind(const QString& kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // An unknown kind is drawn as a doughnut, though kind_ keeps the text as it was given.
  parsedKind_ = kind == QLatin1String("columns")   ? Kind::columns
                : kind == QLatin1String("stacked") ? Kind::stacked
                                                   : Kind::doughnut;
  emit kindChanged();
  emit geometryChanged();
  update();
}

// Runs in full even for an equal list. The hovered index belongs to the old items, so it is
// dropped with the tooltip's lines, and the next pointer move finds the item afresh.
void ShareChartItem::setItems(const QVariantList& items) {
  items_ = items;
  parsed_.clear();
  anySelected_ = false;
  for (const QVariant& value : items) {
    Item item = parsedItem(value);
    anySelected_ = anySelected_ || item.selected;
    parsed_.push_back(std::move(item));
  }
  hoveredIndex_ = -1;
  tooltipLines_.clear();
  emit itemsChanged();
  emit tooltipChanged();
  update();
}

void ShareChartItem::setColors(design_system::AppPalette* colors) {
  if (colors == colors_) return;
  // Without this, a replaced palette would go on triggering repaints of this item.
  if (colors_) disconnect(colors_, nullptr, this, nullptr);
  colors_ = colors;
  if (colors_)
    connect(colors_, &design_system::AppPalette::paletteChanged, this, [this] { update(); });
  emit colorsChanged();
  update();
}

// Keeps the order of parsed_, so an index returned by the geometry functions can be used on
// parsed_ directly.
std::vector<double> ShareChartItem::counts() const {
  std::vector<double> out;
  for (const Item& item : parsed_) out.push_back(item.count);
  return out;
}

// Passes no selection, so selecting a section does not move the legend.
double ShareChartItem::legendLeft() const {
  return doughnutLegendLeft(doughnutGeometry(size(), counts(), {}));
}

void ShareChartItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  // The shapes depend on the size alone, so a mere move of the item is not announced.
  if (newGeometry.size() != oldGeometry.size()) emit geometryChanged();
}

// The doughnut's selection goes into the geometry here as it does in paint, so the hit test works
// on the sections as drawn. A negative result means no item.
int ShareChartItem::itemAt(double x, double y) const {
  const QPointF point(x, y);
  switch (parsedKind_) {
    case Kind::doughnut: {
      std::vector<bool> selected;
      for (const Item& item : parsed_) selected.push_back(item.selected);
      return doughnutHit(doughnutGeometry(size(), counts(), selected), point);
    }
    case Kind::columns:
      return columnHit(columnGeometry(size(), counts()), point);
    case Kind::stacked:
      return stackedHit(stackedSegments(width(), counts()), point);
  }
  return -1;
}

// Gives the point in item coordinates, or (-1, -1) when the item has no shape, such as a column of
// zero height.
QPointF ShareChartItem::centreOf(int index) const {
  switch (parsedKind_) {
    case Kind::doughnut: {
      std::vector<bool> selected;
      for (const Item& item : parsed_) selected.push_back(item.selected);
      const auto geometry = doughnutGeometry(size(), counts(), selected);
      for (const DoughnutSection& s : geometry.sections) {
        if (s.index != index) continue;
        // The angle runs clockwise from 12 o'clock and y grows downwards, so x takes the sine and
        // y the negated cosine. A section from 0 with a sweep of 90, between radii 40 and 60, has
        // its middle at 45 degrees and radius 50, about 35 right of and 35 above the centre.
        const double angle = (s.start + s.sweep / 2) * std::numbers::pi / 180;
        const double radius = (s.inner + s.outer) / 2;
        return {geometry.centre.x() + radius * std::sin(angle),
                geometry.centre.y() - radius * std::cos(angle)};
      }
      break;
    }
    case Kind::columns: {
      const auto geometry = columnGeometry(size(), counts());
      if (index >= 0 && index < static_cast<int>(geometry.columns.size()) &&
          geometry.columns[index].height() > 0)
        return geometry.columns[index].center();
      break;
    }
    case Kind::stacked:
      for (const StackedSegment& s : stackedSegments(width(), counts()))
        if (s.index == index) return s.rect.center();
      break;
  }
  return {-1, -1};
}

// Reads parsed_ unchecked, so the index must be valid; colorOf checks it first. The doughnut
// colours by position, the columns by whether they can be selected, and the stacked bar by each
// item's own role.
QColor ShareChartItem::baseColor(int index) const {
  const Item& item = parsed_[index];
  switch (parsedKind_) {
    case Kind::doughnut:
      return item.muted ? roleColor(colors_, QStringLiteral("borderStrong"))
                        : seriesColor(colors_, index);
    case Kind::columns:
      return roleColor(
          colors_, item.selectable ? QStringLiteral("primary") : QStringLiteral("borderStrong"));
    case Kind::stacked:
      return roleColor(colors_, item.color);
  }
  return Qt::transparent;
}

QColor ShareChartItem::colorOf(int index) const {
  if (index < 0 || index >= static_cast<int>(parsed_.size())) return Qt::transparent;
  QColor color = baseColor(index);
  // Dimming applies only while something is selected; with no selection every item keeps its full
  // colour. The factor multiplies the existing alpha, so a translucent colour stays proportionally
  // lighter.
  if (anySelected_ && !parsed_[index].selected)
    color.setAlphaF(color.alphaF() * metrics::kDimmedOpacity);
  return color;
}

void ShareChartItem::hover(double x, double y) {
  const int index = itemAt(x, y);
  // Moving within one item changes nothing, so the tooltip stays put and the signal fires only
  // when the item changes.
  if (index == hoveredIndex_) return;
  hoveredIndex_ = index;
  tooltipLines_.clear();
  // The doughnut tracks the hovered index and the cursor but gets no tooltip lines. Empty lines
  // stand for no tooltip, as tooltipRect_ keeps its last value.
  if (index >= 0 && parsedKind_ != Kind::doughnut) {
    const Item& item = parsed_[index];
    if (parsedKind_ == Kind::columns)
      tooltipLines_ = {item.label, item.description};
    else
      tooltipLines_ = {item.label + QStringLiteral(" · ") + item.description};
    const QPointF anchor = centreOf(index);
    // The tooltip is anchored at the top of the column, or at y 0, the top edge of the stacked
    // bar. Its size is measured from the lines, which must therefore be set first.
    const double top =
        parsedKind_ == Kind::columns ? columnGeometry(size(), counts()).columns[index].top() : 0;
    tooltipRect_ =
        placeTooltip(tooltipSize(tooltipTextSize(tooltipLines_)), QPointF(anchor.x(), top), size());
  }
  setCursor(index >= 0 && parsed_[index].selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  emit tooltipChanged();
}

void ShareChartItem::hoverMoveEvent(QHoverEvent* event) {
  hover(event->position().x(), event->position().y());
}

// Resetting the index lets the tooltip come back when the pointer re-enters the same item, which
// hover would otherwise skip as unchanged.
void ShareChartItem::hoverLeaveEvent(QHoverEvent*) {
  hoveredIndex_ = -1;
  tooltipLines_.clear();
  emit tooltipChanged();
}

// Hovering from here shows the tooltip on a press that no hover preceded. Accepting the press is
// what brings the matching release to this item.
void ShareChartItem::mousePressEvent(QMouseEvent* event) {
  pressedIndex_ = itemAt(event->position().x(), event->position().y());
  hover(event->position().x(), event->position().y());
  event->setAccepted(true);
}

// A click counts only when press and release fall on the same item: pressing on 2 and releasing on
// 3 emits nothing.
void ShareChartItem::mouseReleaseEvent(QMouseEvent* event) {
  const int index = itemAt(event->position().x(), event->position().y());
  if (index >= 0 && index == pressedIndex_ && parsed_[index].selectable) emit toggled(index);
  pressedIndex_ = -1;
}

// Stands for a whole click in one call, leaving the hover and press state alone.
void ShareChartItem::pressAt(double x, double y) {
  const int index = itemAt(x, y);
  if (index >= 0 && parsed_[index].selectable) emit toggled(index);
}

// The doughnut and stacked entries are maps carrying their item index, whereas a column is a bare
// rectangle whose place in the list is its index.
QVariantMap ShareChartItem::geometry() const {
  QVariantList sections;
  switch (parsedKind_) {
    case Kind::doughnut: {
      std::vector<bool> selected;
      for (const Item& item : parsed_) selected.push_back(item.selected);
      const auto g = doughnutGeometry(size(), counts(), selected);
      for (const DoughnutSection& s : g.sections)
        sections.append(QVariantMap{{QStringLiteral("index"), s.index},
                                    {QStringLiteral("start"), s.start},
                                    {QStringLiteral("sweep"), s.sweep},
                                    {QStringLiteral("inner"), s.inner},
                                    {QStringLiteral("outer"), s.outer}});
      break;
    }
    case Kind::columns: {
      const auto g = columnGeometry(size(), counts());
      for (const QRectF& r : g.columns) sections.append(QVariant(rectList(r)));
      break;
    }
    case Kind::stacked:
      for (const StackedSegment& s : stackedSegments(width(), counts()))
        sections.append(QVariantMap{{QStringLiteral("index"), s.index},
                                    {QStringLiteral("rect"), rectList(s.rect)}});
      break;
  }
  return {{QStringLiteral("kind"), kind_}, {QStringLiteral("sections"), sections}};
}

void ShareChartItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  const int n = static_cast<int>(parsed_.size());
  switch (parsedKind_) {
    case Kind::doughnut: {
      std::vector<bool> selected;
      for (const Item& item : parsed_) selected.push_back(item.selected);
      const auto g = doughnutGeometry(size(), counts(), selected);
      for (const DoughnutSection& s : g.sections) {
        if (s.drawnSweep() >= 360) {
          // A full ring: two circles, the hole cut out.
          QPainterPath ring;
          ring.addEllipse(g.centre, s.outer, s.outer);
          ring.addEllipse(g.centre, s.inner, s.inner);
          // A point in the hole lies inside both circles, an even count, so it stays unpainted.
          ring.setFillRule(Qt::OddEvenFill);
          painter->fillPath(ring, colorOf(s.index));
        } else {
          painter->fillPath(ringSection(g.centre, s), colorOf(s.index));
        }
      }
      break;
    }
    case Kind::columns: {
      const auto g = columnGeometry(size(), counts());
      const design_system::TextStyle caption = design_system::AppTypography().caption();
      painter->setFont(caption.font());
      // Relies on columnGeometry giving one column and one label box for each item, in order.
      for (int i = 0; i < n; ++i) {
        painter->fillPath(topRounded(g.columns[i], metrics::kColumnRadius), colorOf(i));
        painter->setPen(roleColor(colors_, caption.colorField.isEmpty()
                                               ? QStringLiteral("textSecondary")
                                               : caption.colorField));
        const QFontMetricsF fm(caption.font());
        // At most two lines, the second elided.
        const QRectF box = g.labels[i];
        // The text is cut to nearly two box widths before wrapping: a box 60 wide allows 116.
        const QString text = fm.elidedText(parsed_[i].label, Qt::ElideRight, box.width() * 2 - 4);
        painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        painter->setPen(Qt::NoPen);
      }
      break;
    }
    case Kind::stacked: {
      const auto segments = stackedSegments(width(), counts());
      // Taking the last segment below needs at least one.
      if (segments.empty()) break;
      // The ends of the whole bar are rounded; the joints stay square.
      QPainterPath clip;
      // The clip ends where the last segment does, so the rounding falls on the bar's real end
      // even if it is narrower than the item.
      const double right = segments.back().rect.right();
      clip.addRoundedRect(QRectF(0, 0, right, metrics::kStackedHeight), metrics::kStackedRadius,
                          metrics::kStackedRadius);
      painter->setClipPath(clip);
      for (const StackedSegment& s : segments) painter->fillRect(s.rect, colorOf(s.index));
      painter->setClipping(false);
      break;
    }
  }
}

}  // namespace tavrel::client::procedure_log::analytics
