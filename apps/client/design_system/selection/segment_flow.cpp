/*
 * Breaks a row of segments into lines and places the child items accordingly. The planning
 * functions work on plain numbers: one line if it fits, otherwise a greedy fill whose limit is
 * tightened as far as the line count allows. The item gathers its visible children's sizes during
 * polish, asks for a plan and applies it. Changes to the properties or children only request a
 * polish, so several of them in one frame lead to one layout.
 */
#include "client/design_system/selection/segment_flow.h"

#include <QQmlProperty>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel::design_system {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// `next` runs on across the lines, so the counts must not add up to more than the number of
// widths.
QList<SegmentLine> linesOf(const QList<double>& widths, const QList<int>& counts) {
  QList<SegmentLine> lines;
  int next = 0;
  for (int count : counts) {
    SegmentLine line;
    for (int k = 0; k < count; ++k, ++next) {
      line.segments.append(next);
      line.widths.append(widths[next]);
    }
    lines.append(line);
  }
  return lines;
}

// Greedy filling gives the fewest lines; this keeps that number and looks for the smallest limit
// that still reaches it. Four widths of 50 with gap 2 and 170 available fill as 3 and 1, the
// widest line being 154. The limit 102 also gives two lines, 2 and 2, and is taken.
QList<int> balancedFill(const QList<double>& widths, double available, double gap) {
  const QList<int> reference = greedySegmentFill(widths, available, gap);
  QList<double> candidates;
  // A line is a run of neighbouring segments, so the widths of all runs that fit are the only
  // limits worth trying.
  for (qsizetype i = 0; i < widths.size(); ++i) {
    double run = 0;
    for (qsizetype j = i; j < widths.size(); ++j) {
      run += widths[j] + (j > i ? gap : 0);
      if (run > available) break;
      candidates.append(run);
    }
  }
  std::sort(candidates.begin(), candidates.end());
  for (double limit : candidates) {
    QList<int> fill = greedySegmentFill(widths, limit, gap);
    if (fill.size() == reference.size()) return fill;
  }
  return reference;
}

}  // namespace

double SegmentLine::width(double gap) const {
  double sum = 0;
  for (double w : widths) sum += w;
  return sum + (widths.size() > 1 ? gap * static_cast<double>(widths.size() - 1) : 0);
}

// A segment wider than the limit still gets a line of its own. No count is therefore 0, and the
// result is empty only for empty input.
QList<int> greedySegmentFill(const QList<double>& widths, double limit, double gap) {
  QList<int> counts;
  double line = 0;
  for (double w : widths) {
    if (counts.isEmpty() || line + gap + w > limit) {
      counts.append(1);
      line = w;
    } else {
      ++counts.last();
      line += gap + w;
    }
  }
  return counts;
}

QList<SegmentLine> planSegmentLines(const QList<double>& naturals, const QList<double>& minimums,
                                    double available, bool expand, double gap) {
  const qsizetype n = naturals.size();
  if (n == 0) return {};
  const double gaps = gap * static_cast<double>(n - 1);
  const bool finite = std::isfinite(available);
  if (expand && finite) {
    // Equal shares: 304 available for three segments with gap 2 gives (304 - 4) / 3 = 100. If one
    // minimum exceeds the share, the segments wrap instead.
    const double share = (available - gaps) / static_cast<double>(n);
    if (std::all_of(minimums.begin(), minimums.end(), [share](double m) { return m <= share; })) {
      return linesOf(QList<double>(n, share), {static_cast<int>(n)});
    }
  } else {
    // Also taken with `expand` when the width is infinite: the sum then fits, so the stretching
    // below does not have to divide up an infinite width.
    double sum = gaps;
    for (double w : naturals) sum += w;
    if (sum <= available) return linesOf(naturals, {static_cast<int>(n)});
  }
  QList<double> widths;
  // Cuts an overlong segment to the available width, so that its line does not overflow.
  for (double w : naturals) widths.append(std::min(w, available));
  QList<SegmentLine> lines = linesOf(widths, balancedFill(widths, available, gap));
  if (expand) {
    for (SegmentLine& line : lines) {
      // The spare width is split evenly within the line, so differences between segments remain.
      // Two of 50 on a line of 170 leave 170 - 102 = 68, so both grow by 34 to 84.
      const double spare = (available - line.width(gap)) / static_cast<double>(line.widths.size());
      for (double& w : line.widths) w += spare;
    }
  }
  return lines;
}

SegmentFlow::SegmentFlow(QQuickItem* parent) : QQuickItem(parent), available_(kInfinity) {
  setFlag(ItemHasContents, false);
}

void SegmentFlow::setExpand(bool expand) {
  if (expand == expand_) return;
  expand_ = expand;
  emit expandChanged();
  polish();
}

void SegmentFlow::setAvailableWidth(double width) {
  if (width == available_) return;
  available_ = width;
  emit availableWidthChanged();
  polish();
}

void SegmentFlow::itemChange(ItemChange change, const ItemChangeData& data) {
  // `data` is a union: its item is valid for child changes but not for the visibility change
  // handled below.
  if (change == ItemChildAddedChange) {
    connect(data.item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(data.item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
  }
  // Only visible segments are laid out, and a flow under a hidden parent
  // sees none: it lays out again once it shows.
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange ||
      change == ItemVisibleHasChanged) {
    polish();
  }
  QQuickItem::itemChange(change, data);
}

void SegmentFlow::updatePolish() {
  QList<QQuickItem*> segments;
  for (QQuickItem* child : childItems()) {
    // A Repeater that makes the segments is a child too, but no segment.
    if (child->isVisible() && !child->inherits("QQuickRepeater")) segments.append(child);
  }
  QList<double> naturals;
  QList<double> minimums;
  double widestMinimum = 0;
  for (QQuickItem* s : segments) {
    naturals.append(s->implicitWidth());
    // The read gives an invalid value when the segment has no such property; its natural width
    // then stands in.
    const QVariant m = QQmlProperty::read(s, QStringLiteral("minimumWidth"));
    const double minimum = m.isValid() ? m.toDouble() : s->implicitWidth();
    minimums.append(minimum);
    widestMinimum = std::max(widestMinimum, minimum);
  }
  // Announced before the plan is made, so a handler that sets availableWidth at once is already
  // taken into account.
  if (widestMinimum != minimumWidth_) {
    minimumWidth_ = widestMinimum;
    emit minimumWidthChanged();
  }
  const QList<SegmentLine> lines = planSegmentLines(naturals, minimums, available_, expand_);
  double y = 0;
  double widest = 0;
  for (qsizetype l = 0; l < lines.size(); ++l) {
    const SegmentLine& line = lines[l];
    double lineHeight = 0;
    for (qsizetype k = 0; k < line.segments.size(); ++k) {
      QQuickItem* s = segments[line.segments[k]];
      // All widths of the line are set before any height, because a segment's implicit height may
      // depend on its width through text wrapping. The tallest one then sets the height of the
      // whole line.
      s->setWidth(line.widths[k]);
      lineHeight = std::max(lineHeight, s->implicitHeight());
    }
    double x = 0;
    for (qsizetype k = 0; k < line.segments.size(); ++k) {
      QQuickItem* s = segments[line.segments[k]];
      s->setHeight(lineHeight);
      s->setPosition(QPointF(x, y));
      x += line.widths[k] + kSegmentGap;
    }
    widest = std::max(widest, line.width());
    y += lineHeight + (l + 1 < lines.size() ? kSegmentGap : 0);
  }
  // Without visible segments the plan is empty and the implicit size becomes 0 by 0.
  setImplicitSize(widest, y);
}

}  // namespace tavrel::design_system
